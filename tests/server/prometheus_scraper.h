#pragma once

#include "loopback_child.h"
#include "server_client.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// A real Prometheus on a free loopback port with storage of its own in a
// temporary folder, scraping one target's /metrics every second.
class PrometheusScraper
{
public:
    static constexpr int StartTimeoutMs = 30000;
    // A port found free can be taken before Prometheus binds it: then it
    // ends at once, and another port is tried.
    static constexpr int PortAttempts = 5;

    static QString binary() { return QStandardPaths::findExecutable(QStringLiteral("prometheus")); }

    // Starts scraping 127.0.0.1:target and waits until Prometheus is ready.
    bool start(quint16 target)
    {
        if (!writeConfig(target))
            return false;
        m_child.process().setProcessChannelMode(QProcess::MergedChannels);
        m_child.process().setStandardOutputFile(logFile());
        return m_child.start(
            binary(),
            [this](quint16 port) -> std::optional<QStringList> {
                return QStringList { QStringLiteral("--config.file=") + configFile(),
                    QStringLiteral("--storage.tsdb.path=") + m_dir.filePath(QStringLiteral("data")),
                    QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port) };
            },
            "/-/ready");
    }

    // The body of the query API's answer for an instant query (URL-encoded).
    QByteArray query(const QByteArray &encodedExpression) const
    {
        return ServerClient(m_child.port()).get("/api/v1/query?query=" + encodedExpression).body;
    }

    bool running() const { return m_child.running(); }

    QString log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void stop() { m_child.stop(); }

private:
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

    QTemporaryDir m_dir;
    LoopbackChild m_child { StartTimeoutMs, PortAttempts };
};
