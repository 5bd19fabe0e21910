// The real server under bad input and bad settings: limits cut clients off
// while others are served, and settings fail with one clear line.
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QTcpServer>
#include <QtTest>

namespace ServerRobustnessTests {

namespace {
constexpr int WaitMs = 10000;
constexpr int SlowByteIntervalMs = 300;
// Far more than the slow client could send before the timeout cuts it off.
const QByteArray SlowRequest
    = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(200, 'x') + "\r\n\r\n";

bool connectTo(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(WaitMs);
}

// Everything the server sends until it closes the connection; empty when it
// keeps the connection open longer than the wait.
QByteArray untilClosed(QTcpSocket &socket)
{
    QByteArray received;
    QDeadlineTimer deadline(WaitMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        received += socket.readAll();
    }
    if (socket.state() == QAbstractSocket::ConnectedState)
        return {};
    return received + socket.readAll();
}
} // namespace

class TestServerRobustness : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server { { QStringLiteral("--timeout"), QStringLiteral("2"),
        QStringLiteral("--max-connections"), QStringLiteral("8") } };

    bool healthy() const { return ServerClient(m_server.port()).get("/healthz").status == 200; }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.log())); }

    // Each request is sent whole, without "Connection: close".
    void oversized_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");

        const QByteArray host = "Host: 127.0.0.1\r\n";
        QTest::newRow("request line") << "GET /" + QByteArray(10000, 'a') + " HTTP/1.1\r\n" + host
                + "\r\n" << 431;
        QTest::newRow("header") << "GET /healthz HTTP/1.1\r\n" + host
                + "X-Big: " + QByteArray(10000, 'b')
                + "\r\n\r\n" << 431;
        QTest::newRow("many headers") << "GET /healthz HTTP/1.1\r\n" + host
                + QByteArray("X-Some: value\r\n").repeated(1000)
                + "\r\n" << 431;
        QTest::newRow("body") << "POST /cgi-bin/vexo/vexo.exe HTTP/1.1\r\n" + host
                + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 20000\r\n\r\n"
                + QByteArray(20000, 'c')
                              << 413;
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << 400;
    }

    void oversized()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);

        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_server.port()));
        socket.write(request);
        const auto reply = HttpReply::parse(untilClosed(socket));
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.header("Content-Security-Policy").isEmpty());
        QVERIFY(healthy());
    }

    void overlongAddressWithinTheHeaderLimit()
    {
        const auto reply = ServerClient(m_server.port()).get("/" + QByteArray(3000, 'a'));
        QCOMPARE(reply.status, 414);
    }

    void slowClientIsCutOffWhileOthersAreServed()
    {
        QTcpSocket slow;
        QVERIFY(connectTo(slow, m_server.port()));
        int served = 0;
        qsizetype sent = 0;
        QDeadlineTimer deadline(WaitMs * 2);
        while (slow.state() == QAbstractSocket::ConnectedState && sent < SlowRequest.size()
            && !deadline.hasExpired()) {
            slow.write(SlowRequest.mid(sent++, 1));
            slow.waitForBytesWritten(WaitMs);
            served += healthy() ? 1 : 0;
            slow.waitForReadyRead(SlowByteIntervalMs);
        }
        QVERIFY2(sent < SlowRequest.size(), "the slow client was allowed to finish its request");
        QVERIFY(
            slow.state() != QAbstractSocket::ConnectedState || slow.waitForDisconnected(WaitMs));
        QVERIFY(!slow.readAll().contains("200 OK"));
        QCOMPARE(served, sent);
    }

    void keepAliveAnswersRequestsInTurn()
    {
        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_server.port()));
        socket.write(
            "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
            "GET /api/results.csv HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        const auto received = untilClosed(socket);
        QCOMPARE(received.count("HTTP/1.1 200 OK"), 2);
        QVERIFY(received.contains("state,count,median"));
    }

    void connectionBeyondTheCapClosesTheLongestIdle()
    {
        ServerProcess server { { QStringLiteral("--max-connections"), QStringLiteral("2") } };
        QVERIFY2(server.start(), qPrintable(server.log()));
        QTcpSocket first;
        QTcpSocket second;
        QVERIFY(connectTo(first, server.port()));
        QVERIFY(connectTo(second, server.port()));
        // Each is answered and then waits, kept alive, the first one longer.
        for (QTcpSocket *socket : { &first, &second }) {
            socket->write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QVERIFY(socket->waitForReadyRead(WaitMs));
            QVERIFY(socket->readAll().startsWith("HTTP/1.1 200"));
        }
        QTcpSocket third;
        QVERIFY(connectTo(third, server.port()));
        third.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(untilClosed(third).startsWith("HTTP/1.1 200"));
        QVERIFY(
            first.state() != QAbstractSocket::ConnectedState || first.waitForDisconnected(WaitMs));

        second.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(second.waitForReadyRead(WaitMs));
        QVERIFY(second.readAll().startsWith("HTTP/1.1 200"));
    }

    void terminationClosesIdleConnectionsAndExits()
    {
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QTcpSocket idle;
        QVERIFY(connectTo(idle, server.port()));
        idle.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(idle.waitForReadyRead(WaitMs));
        idle.readAll();

        QCOMPARE(server.terminate(), 0);
        QVERIFY(
            idle.state() != QAbstractSocket::ConnectedState || idle.waitForDisconnected(WaitMs));
        QVERIFY(server.log().endsWith(QStringLiteral("stopped\n")));
    }

    void badSettings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        const auto row = [](const char *name, std::initializer_list<const char *> arguments,
                             const char *message) {
            QStringList list;
            for (const char *argument : arguments)
                list << QString::fromUtf8(argument);
            QTest::newRow(name) << list << QString::fromUtf8(message);
        };
        row("listen without a port", { "--listen", "127.0.0.1" }, "--listen wants ADDRESS:PORT");
        row("listen on a name", { "--listen", "localhost:80" }, "is not an IP address");
        row("port out of range", { "--listen", "127.0.0.1:70000" }, "the port must be a number");
        row("unknown option", { "--verbose" }, "unknown option \"--verbose\"");
        row("option without value", { "--rate-limit" }, "--rate-limit needs a value");
        row("negative rate limit", { "--rate-limit", "-1" }, "--rate-limit wants a number");
        row("proxy by name", { "--trusted-proxy", "proxy.example" }, "is not an IP address");
        row("proxy network too wide", { "--trusted-proxy", "10.0.0.0/33" }, "is not an IP address");
        row("PostgreSQL not answering",
            { "--database", "postgresql://user:hunter2@127.0.0.1:1/tollvane" },
            "cannot connect to PostgreSQL");
        row("no PostgreSQL connections", { "--pool-size", "0" }, "--pool-size wants a number");
        row("unknown database", { "--database", "mysql://db" }, "--database wants sqlite:PATH");
        row("zero timeout", { "--timeout", "0" }, "--timeout wants seconds");
        row("zero header timeout", { "--header-timeout", "0" }, "--header-timeout wants seconds");
        row("no connection per client", { "--max-client-connections", "0" },
            "--max-client-connections wants a number");
        row("no network threads", { "--threads", "0" }, "--threads wants a number");
        row("metrics reader by name", { "--metrics-allow", "monitor.example" },
            "--metrics-allow: \"monitor.example\" is not an IP address");
        row("downloads without a folder", { "--downloads", "" }, "--downloads needs a folder");
        row("no rescan interval", { "--downloads-rescan", "0" },
            "--downloads-rescan wants seconds");
    }

    void badSettings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        const auto refusal = ServerProcess::startRefused(arguments);
        QCOMPARE(refusal.exitCode, 1);
        const QString &error = refusal.error;
        QCOMPARE(error.count(QLatin1Char('\n')), 1);
        QVERIFY2(error.startsWith(QStringLiteral("tollvane-server: ")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("hunter2")));
    }

    void portInUse()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        QTemporaryDir dir;
        QProcess process;
        process.start(ServerProcess::binary(),
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(taken.serverPort()),
                QStringLiteral("--data-dir"), dir.path() });
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitCode(), 1);
        const auto error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("cannot listen on 127.0.0.1:")), qPrintable(error));
        QCOMPARE(error.count(QLatin1Char('\n')), 1);
    }

    void unwritableDataFolder()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess process;
        process.start(ServerProcess::binary(),
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("--data-dir"), file.fileName() + QStringLiteral("/data") });
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitCode(), 1);
        const auto error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("cannot make the data folder")), qPrintable(error));
    }

    void helpListsEverySetting()
    {
        QProcess process;
        process.start(ServerProcess::binary(), { QStringLiteral("--help") });
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitCode(), 0);
        const auto help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char *option : { "--listen ADDRESS:PORT", "--data-dir DIR", "--database URL",
                 "--rate-limit N", "--trusted-proxy ADDRESS", "--timeout", "--header-timeout",
                 "--max-connections", "--max-client-connections", "--threads N",
                 "--log-format FORMAT", "--metrics-allow ADDRESS", "--downloads DIR",
                 "--downloads-rescan SECONDS", "backup --to FILE", "restore --from FILE" })
            QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerRobustness);
} // namespace ServerRobustnessTests

#include "tst_server_robustness.moc"
