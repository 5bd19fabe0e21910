#pragma once

#include "loopback_child.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

// A PostgreSQL server of the test's own: a new cluster in a temporary
// folder, listening on a free loopback port and a socket in that folder.
// As root, its programs run as the postgres user, which owns the folder
// (PostgreSQL refuses to run as root).
class PostgresCluster
{
public:
    static constexpr int CommandTimeoutMs = 60000;
    static constexpr int PortAttempts = 3;
    static constexpr const char *User = "postgres";

    PostgresCluster() = default;
    ~PostgresCluster() { stop(); }
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Creates and starts the cluster; on failure, why() says what went wrong.
    bool create()
    {
        const auto bin = binDir();
        if (bin.isEmpty())
            return fail(
                QStringLiteral("PostgreSQL is not installed (no "
                               "/usr/lib/postgresql/*/bin/initdb; scripts/setup installs it)"));
        m_bin = bin;
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (::geteuid() == 0) {
            const auto *account = ::getpwnam(User);
            if (account == nullptr)
                return fail(QStringLiteral("running as root, but there is no postgres user"));
            if (::chown(m_dir.path().toLocal8Bit().constData(), account->pw_uid, account->pw_gid)
                != 0)
                return fail(QStringLiteral("cannot give the temporary folder to postgres"));
        }
        if (!run(QStringLiteral("initdb"),
                { QStringLiteral("-D"), dataDir(), QStringLiteral("-A"), QStringLiteral("trust"),
                    QStringLiteral("-U"), QString::fromLatin1(User), QStringLiteral("-E"),
                    QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                    QStringLiteral("--no-sync") }))
            return false;
        for (int attempt = 0; attempt < PortAttempts; ++attempt) {
            m_port = LoopbackChild::freePort();
            if (start())
                return true;
        }
        return false;
    }

    // Starts the cluster again on the same port after stop().
    bool start()
    {
        const auto options
            = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                  .arg(m_port)
                  .arg(m_dir.path());
        m_running = run(QStringLiteral("pg_ctl"),
            { QStringLiteral("-D"), dataDir(), QStringLiteral("-o"), options, QStringLiteral("-l"),
                m_dir.filePath(QStringLiteral("postgres.log")), QStringLiteral("-w"),
                QStringLiteral("start") });
        return m_running;
    }

    void stop()
    {
        if (!m_running)
            return;
        run(QStringLiteral("pg_ctl"),
            { QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                QStringLiteral("-w"), QStringLiteral("stop") });
        m_running = false;
    }

    // Stops (SIGSTOP) or continues (SIGCONT) every process of the cluster:
    // a database that stops answering without closing a connection.
    bool pause() { return signalAll(SIGSTOP); }
    bool resume() { return signalAll(SIGCONT); }

    QString why() const { return m_why; }
    quint16 port() const { return m_port; }
    // The libpq URL of database name in this cluster.
    std::string url(const QString &name) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(QString::fromLatin1(User))
            .arg(m_port)
            .arg(name)
            .toStdString();
    }
    std::string adminUrl() const { return url(QStringLiteral("postgres")); }

private:
    static QString binDir()
    {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const auto &version :
            versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            const auto bin = versions.filePath(version + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    // The postmaster: the first line of postmaster.pid.
    pid_t postmaster() const
    {
        QFile pidFile(dataDir() + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<pid_t>(pidFile.readLine().trimmed().toInt());
    }

    QList<pid_t> childrenOf(pid_t parent) const
    {
        QList<pid_t> found;
        const QDir proc(QStringLiteral("/proc"));
        for (const auto &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces.
            const auto line = stat.readAll();
            const auto fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == parent)
                found.append(static_cast<pid_t>(entry.toInt()));
        }
        return found;
    }

    // The postmaster first, so that no new backend starts while its
    // children are looked for.
    bool signalAll(int signal)
    {
        const auto parent = postmaster();
        if (parent <= 0 || ::kill(parent, signal) != 0)
            return fail(QStringLiteral("no PostgreSQL postmaster to signal"));
        for (const auto child : childrenOf(parent))
            ::kill(child, signal);
        return true;
    }

    bool fail(const QString &why)
    {
        m_why = why;
        return false;
    }

    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const auto path = m_bin + QLatin1Char('/') + program;
        if (::geteuid() == 0)
            process.start(QStringLiteral("runuser"),
                QStringList {
                    QStringLiteral("-u"), QString::fromLatin1(User), QStringLiteral("--"), path }
                    + arguments);
        else
            process.start(path, arguments);
        if (!process.waitForFinished(CommandTimeoutMs)
            || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return fail(program + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(process.readAll()).trimmed());
        return true;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_why;
    quint16 m_port = 0;
    bool m_running = false;
};
