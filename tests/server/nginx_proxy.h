/*
 * Runs a real nginx as a child of the test, with a temporary folder as its prefix holding the
 * configuration, pid file, error log and temp paths, and proxying every request round robin to the
 * given loopback backends. start() hands LoopbackChild a callback that rewrites the configuration
 * for each port it tries, then waits for /healthz. That request goes through location / to the
 * upstream, so nginx counts as ready only once a backend answers it with 200. log() joins the
 * merged output of the process with error.log.
 */
#pragma once

#include "loopback_child.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// A real nginx in front of several servers on the loopback (round robin),
// run from a temporary prefix with a configuration of its own, in the
// foreground as a child of the test.
class NginxProxy
{
public:
    static constexpr int StartTimeoutMs = 15000;
    static constexpr int PortAttempts = 3;

    static QString binary()
    {
        return QStandardPaths::findExecutable(QStringLiteral("nginx"),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                QStringLiteral("/usr/bin") });
    }

    // Starts nginx before backends and waits until it answers /healthz.
    bool start(const QList<quint16> &backends)
    {
        // Gives group and others read and traverse rights on the prefix, which an nginx whose
        // master runs as root and whose workers run as another user needs.
        QFile::setPermissions(m_prefix.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        // Merged, so that log() gets standard output and standard error together from one
        // readAll().
        m_child.process().setProcessChannelMode(QProcess::MergedChannels);
        return m_child.start(
            binary(),
            [this, &backends](quint16 port) -> std::optional<QStringList> {
                // The listen port is written into the configuration, so it is rewritten for each
                // port tried; a failed write returns nullopt, which makes LoopbackChild stop
                // trying.
                if (!writeConfig(backends, port))
                    return std::nullopt;
                return QStringList { QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"),
                    configFile() };
            },
            "/healthz");
    }

    void stop() { m_child.stop(); }

    quint16 port() const { return m_child.port(); }
    QString log()
    {
        QFile file(m_prefix.filePath(QStringLiteral("error.log")));
        return QString::fromLocal8Bit(m_child.process().readAll())
            + (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
    }

private:
    QString configFile() const { return m_prefix.filePath(QStringLiteral("nginx.conf")); }

    bool writeConfig(const QList<quint16> &backends, quint16 port) const
    {
        QString servers;
        for (const auto backend : backends)
            servers += QStringLiteral("        server 127.0.0.1:%1;\n").arg(backend);
        const auto prefix = m_prefix.path();
        const auto text = QStringLiteral(
            "daemon off;\n"
            "worker_processes 1;\n"
            "pid %1/nginx.pid;\n"
            "error_log %1/error.log warn;\n"
            "events { worker_connections 256; }\n"
            "http {\n"
            "    access_log off;\n"
            "    client_body_temp_path %1/body;\n"
            "    proxy_temp_path %1/proxy;\n"
            "    fastcgi_temp_path %1/fastcgi;\n"
            "    uwsgi_temp_path %1/uwsgi;\n"
            "    scgi_temp_path %1/scgi;\n"
            "    upstream tollvane {\n%2    }\n"
            "    server {\n"
            "        listen 127.0.0.1:%3;\n"
            "        location / {\n"
            "            proxy_pass http://tollvane;\n"
            "            proxy_set_header Host $host;\n"
            "            proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
            "        }\n"
            "    }\n"
            "}\n")
                              .arg(prefix, servers)
                              .arg(port);
        QFile file(configFile());
        // True only when the whole UTF-8 text was written.
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    QTemporaryDir m_prefix;
    LoopbackChild m_child { StartTimeoutMs, PortAttempts };
};
