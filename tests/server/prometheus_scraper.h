#pragma once

#include "server_client.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// A real Prometheus on a free loopback port with storage of its own in a
// temporary folder, scraping one target's /metrics every second.
class PrometheusScraper
{
public:
    static constexpr int StartTimeoutMs = 30000;
    static constexpr int PollMs = 100;
    // A port found free can be taken before Prometheus binds it: then it
    // ends at once, and another port is tried.
    static constexpr int PortAttempts = 5;

    PrometheusScraper() = default;
    ~PrometheusScraper() { stop(); }
    PrometheusScraper(const PrometheusScraper &) = delete;
    PrometheusScraper &operator=(const PrometheusScraper &) = delete;

    static QString binary() { return QStandardPaths::findExecutable(QStringLiteral("prometheus")); }

    // Starts scraping 127.0.0.1:target and waits until Prometheus is ready.
    bool start(quint16 target)
    {
        if (!writeConfig(target))
            return false;
        for (int attempt = 0; attempt < PortAttempts; ++attempt) {
            m_port = freePort();
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.setStandardOutputFile(logFile());
            m_process.start(binary(),
                { QStringLiteral("--config.file=") + configFile(),
                    QStringLiteral("--storage.tsdb.path=") + m_dir.filePath(QStringLiteral("data")),
                    QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(m_port) });
            if (m_process.waitForStarted(StartTimeoutMs) && ready())
                return true;
            stop();
        }
        return false;
    }

    // The body of the query API's answer for an instant query (URL-encoded).
    QByteArray query(const QByteArray &encodedExpression) const
    {
        return ServerClient(m_port).get("/api/v1/query?query=" + encodedExpression).body;
    }

    bool running() const { return m_process.state() == QProcess::Running; }

    QString log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    QString configFile() const { return m_dir.filePath(QStringLiteral("prometheus.yml")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral("prometheus.log")); }

    bool writeConfig(quint16 target) const
    {
        QFile config(configFile());
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("global:\n  scrape_interval: 1s\nscrape_configs:\n  - job_name: tollvane\n"
                     "    static_configs:\n      - targets: ['127.0.0.1:"
            + QByteArray::number(target) + "']\n");
        return true;
    }

    // Whether Prometheus says it is ready before it ends or the wait is over.
    bool ready() const
    {
        QDeadlineTimer deadline(StartTimeoutMs);
        while (!deadline.hasExpired() && running()) {
            if (ServerClient(m_port).get("/-/ready").status == 200)
                return true;
            QThread::msleep(PollMs);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
