#pragma once

#include "server_client.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QThread>
#include <functional>
#include <optional>

// A real server run as a child of the test on a free loopback port: started
// on a port found free (another one is tried when it was taken before the
// child could bind it), ready once it answers an address with 200, and
// stopped with SIGTERM, then SIGKILL after the deadline.
class LoopbackChild
{
public:
    static constexpr int PollMs = 20;

    LoopbackChild(int timeoutMs, int portAttempts)
        : m_timeoutMs(timeoutMs)
        , m_portAttempts(portAttempts)
    { }
    ~LoopbackChild() { stop(); }
    LoopbackChild(const LoopbackChild &) = delete;
    LoopbackChild &operator=(const LoopbackChild &) = delete;

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Runs binary with the arguments made for each port tried (none: give
    // up) until it answers readyPath with 200.
    bool start(const QString &binary,
        const std::function<std::optional<QStringList>(quint16 port)> &argumentsFor,
        const QByteArray &readyPath)
    {
        for (int attempt = 0; attempt < m_portAttempts; ++attempt) {
            m_port = freePort();
            const auto arguments = argumentsFor(m_port);
            if (!arguments)
                return false;
            m_process.start(binary, *arguments);
            if (m_process.waitForStarted(m_timeoutMs) && answers(readyPath))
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
        if (!m_process.waitForFinished(m_timeoutMs))
            m_process.kill();
        m_process.waitForFinished(m_timeoutMs);
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QProcess &process() { return m_process; }

private:
    // Whether path answers 200 before the child ends or the wait is over.
    bool answers(const QByteArray &path) const
    {
        const ServerClient client(m_port);
        QDeadlineTimer deadline(m_timeoutMs);
        while (!deadline.hasExpired() && running()) {
            if (client.get(path).status == 200)
                return true;
            QThread::msleep(PollMs);
        }
        return false;
    }

    int m_timeoutMs;
    int m_portAttempts;
    QProcess m_process;
    quint16 m_port = 0;
};
