#pragma once

#include "server_client.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// A real nginx in front of several servers on the loopback (round robin),
// run from a temporary prefix with a configuration of its own, in the
// foreground as a child of the test.
class NginxProxy
{
public:
    static constexpr int StartTimeoutMs = 15000;
    static constexpr int PollMs = 20;
    static constexpr int PortAttempts = 3;

    ~NginxProxy() { stop(); }

    static QString binary()
    {
        return QStandardPaths::findExecutable(QStringLiteral("nginx"),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                QStringLiteral("/usr/bin") });
    }

    // Starts nginx before backends and waits until it answers /healthz.
    bool start(const QList<quint16> &backends)
    {
        QFile::setPermissions(m_prefix.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        for (int attempt = 0; attempt < PortAttempts; ++attempt) {
            m_port = freePort();
            if (!writeConfig(backends))
                return false;
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(binary(),
                { QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"), configFile() });
            if (m_process.waitForStarted(StartTimeoutMs) && answers())
                return true;
            stop();
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(StartTimeoutMs))
            m_process.kill();
        m_process.waitForFinished(StartTimeoutMs);
    }

    quint16 port() const { return m_port; }
    QString log()
    {
        QFile file(m_prefix.filePath(QStringLiteral("error.log")));
        return QString::fromLocal8Bit(m_process.readAll())
            + (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
    }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    QString configFile() const { return m_prefix.filePath(QStringLiteral("nginx.conf")); }

    bool writeConfig(const QList<quint16> &backends) const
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
                              .arg(m_port);
        QFile file(configFile());
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    bool answers()
    {
        const ServerClient client(m_port);
        QDeadlineTimer deadline(StartTimeoutMs);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (client.get("/healthz").status == 200)
                return true;
            QThread::msleep(PollMs);
        }
        return false;
    }

    QTemporaryDir m_prefix;
    QProcess m_process;
    quint16 m_port = 0;
};
