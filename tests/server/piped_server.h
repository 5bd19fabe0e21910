#pragma once

#include "server_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A server whose standard error is a pipe that the test reads and may close,
// as a log reader that goes away would.
class PipedServer
{
public:
    static constexpr int WaitMs = 10000;
    static constexpr int ReadPollMs = 20;

    PipedServer()
    {
        int ends[2];
        m_piped = ::pipe2(ends, O_CLOEXEC) == 0;
        if (!m_piped)
            return;
        m_readEnd = ends[0];
        const int writeEnd = ends[1];
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
        m_process.start(ServerProcess::binary(),
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("--data-dir"), m_dir.filePath(QStringLiteral("data")) });
        ::close(writeEnd);
    }
    ~PipedServer()
    {
        closeLog();
        m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
    PipedServer(const PipedServer &) = delete;
    PipedServer &operator=(const PipedServer &) = delete;

    QProcess &process() { return m_process; }
    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }

    // Reads the log until it contains text; false when it does not within
    // the wait (or the server ends first).
    bool logShows(const QByteArray &text)
    {
        QDeadlineTimer deadline(WaitMs);
        while (!m_log.contains(text) && readMore(deadline)) { }
        return m_log.contains(text);
    }

    // Where the server says it listens; 0 when it does not within the wait.
    quint16 port()
    {
        static const QRegularExpression listening(
            QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)\n"));
        QDeadlineTimer deadline(WaitMs);
        auto match = listening.match(QString::fromUtf8(m_log));
        while (!match.hasMatch() && readMore(deadline))
            match = listening.match(QString::fromUtf8(m_log));
        return match.hasMatch() ? match.captured(1).toUShort() : 0;
    }

    void closeLog()
    {
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        m_readEnd = -1;
    }

private:
    // Waits a little for more of the log; false once the wait is over or
    // the log has ended.
    bool readMore(const QDeadlineTimer &deadline)
    {
        if (m_readEnd < 0 || deadline.hasExpired())
            return false;
        pollfd readable { m_readEnd, POLLIN, 0 };
        if (::poll(&readable, 1, ReadPollMs) <= 0)
            return true;
        char chunk[4096];
        const auto got = ::read(m_readEnd, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        m_log.append(chunk, got);
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_piped = false;
    int m_readEnd = -1;
    QByteArray m_log;
};
