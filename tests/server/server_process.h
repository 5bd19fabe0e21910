#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

// Runs the real tollvane-server on an ephemeral loopback port with a data
// folder of its own. Its standard error goes to a file in that folder, so a
// busy server never blocks on a full pipe.
class ServerProcess
{
public:
    static constexpr int StartTimeoutMs = 15000;
    static constexpr int StopTimeoutMs = 15000;

    explicit ServerProcess(QStringList extraArguments = {})
        : m_extraArguments(std::move(extraArguments))
    { }
    ~ServerProcess() { kill(); }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    static QString binary() { return QStringLiteral(TOLLVANE_SERVER_BINARY); }

    // What a server that is to refuse its settings said as it ended: its exit
    // code (-1 when it did not end in time) and its standard error.
    struct Refusal
    {
        int exitCode = -1;
        QString error;
    };

    // Starts the server on the loopback with a data folder of its own and
    // arguments, with childSetup run in the child before it, and waits for it
    // to end.
    static Refusal startRefused(
        const QStringList &arguments, const std::function<void()> &childSetup = {})
    {
        QTemporaryDir dir;
        QProcess process;
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.start(binary(),
            QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("--data-dir"), dir.path() }
                + arguments);
        if (!process.waitForFinished(StopTimeoutMs))
            return {};
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
    }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral("server.log")); }
    quint16 port() const { return m_port; }
    QProcess &process() { return m_process; }

    // Starts the server (again, on the same data folder) and waits until it
    // says where it listens. False when it exits or never says so.
    bool start()
    {
        m_port = 0;
        QFile::remove(logFile());
        m_process.setStandardErrorFile(logFile());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(binary(),
            QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("--data-dir"), dataDir() }
                + m_extraArguments);
        if (!m_process.waitForStarted(StartTimeoutMs))
            return false;
        // On the loopback, or on every address when the test listens there;
        // said as text or, with --log-format json, as a JSON event.
        const QRegularExpression listening(QStringLiteral(
            "(?:listening on "
            "|\"event\":\"listening\",\"address\":\")(?:127\\.0\\.0\\.1|\\[::\\]):(\\d+)"));
        QDeadlineTimer deadline(StartTimeoutMs);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            const auto match = listening.match(log());
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

    // Asks the server to stop as on SIGTERM; its exit code, or -1.
    int terminate()
    {
        if (m_process.state() != QProcess::Running)
            return -1;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(StopTimeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
    }

    QString log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QStringList m_extraArguments;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
