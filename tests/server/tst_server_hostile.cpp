// The real server against hostile clients and careless operators on the
// loopback: what they do must not end it, mislead it or lock others out.
#include "nginx_proxy.h"
#include "piped_server.h"
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace ServerHostileTests {

namespace {
constexpr int WaitMs = 10000;
constexpr int PollMs = 20;
constexpr int RequestsAfterwards = 3;
// 150 bytes at this pace take 15 s, far beyond the deadlines tested.
constexpr int TrickleIntervalMs = 100;

const QByteArray Submission = "price=2.37&state=New%20York&token=$TOKEN";
const QByteArray LineEnd = "\r\n";
const QByteArray HeadEnd = "\r\n\r\n";

// A request to the submission address, its body and length filled in when
// it is sent ($TOKEN, see sent()).
QByteArray submission(const QByteArray &fields, const QByteArray &body = Submission)
{
    return "POST /cgi-bin/vexo/vexo.exe HTTP/1.1\r\nHost: 127.0.0.1:$PORT\r\n"
           "Connection: close\r\nContent-Length: $LENGTH\r\n"
        + fields + LineEnd + body;
}

QByteArray formSubmission(const QByteArray &fields = {})
{
    return submission("Content-Type: application/x-www-form-urlencoded\r\n" + fields);
}

// A GET of target that ends the connection after its answer.
QByteArray get(const QByteArray &target, const QByteArray &fields = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:$PORT\r\nConnection: close\r\n" + fields
        + LineEnd;
}

// The request as sent to the server on port: $PORT, a fresh form token for
// $TOKEN, and the body's length for $LENGTH.
QByteArray sent(QByteArray request, quint16 port)
{
    const ServerClient client(port);
    request.replace("$PORT", QByteArray::number(port));
    if (request.contains("$TOKEN"))
        request.replace("$TOKEN", client.token("2.37", "New%20York"));
    const auto bodyStart = request.indexOf(HeadEnd) + HeadEnd.size();
    return request.replace("$LENGTH", QByteArray::number(request.size() - bodyStart));
}

// Connects socket to the server on port from a loopback address of its own.
bool connectFrom(QTcpSocket &socket, const QString &source, quint16 port)
{
    return socket.bind(QHostAddress(source))
        && (socket.connectToHost(QStringLiteral("127.0.0.1"), port),
            socket.waitForConnected(WaitMs));
}

// What the server sends on socket until it has sent a whole head (or
// closes, or the wait is over).
QByteArray headFrom(QTcpSocket &socket)
{
    QByteArray received;
    QDeadlineTimer deadline(WaitMs);
    while (!received.contains(HeadEnd) && socket.state() == QAbstractSocket::ConnectedState
        && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        received += socket.readAll();
    }
    return received + socket.readAll();
}

// The final status of a raw request sent from a loopback address of its own,
// on a connection the server closes after answering.
int exchangeFrom(const QString &source, quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    if (!connectFrom(socket, source, port))
        return 0;
    socket.write(request);
    QByteArray received;
    QDeadlineTimer deadline(WaitMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        received += socket.readAll();
    }
    return HttpReply::parse(received + socket.readAll()).status;
}

// The status of one GET /healthz from a loopback address of its own.
int probe(const QString &source, quint16 port)
{
    QTcpSocket socket;
    if (!connectFrom(socket, source, port))
        return 0;
    socket.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return HttpReply::parse(headFrom(socket)).status;
}

// The files a process has open.
int openFiles(qint64 pid)
{
    return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                .size());
}

// CPU time a process has used so far, in clock ticks (user and system).
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    const auto text = stat.readAll();
    const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int UserTime = 11;
    constexpr int SystemTime = 12;
    return fields.value(UserTime).toLongLong() + fields.value(SystemTime).toLongLong();
}

// The first final answer in what a server sent (after any 1xx answers).
HttpReply finalAnswer(QByteArray raw)
{
    while (raw.startsWith("HTTP/1.1 1") && raw.contains(HeadEnd))
        raw = raw.mid(raw.indexOf(HeadEnd) + HeadEnd.size());
    return HttpReply::parse(raw);
}

} // namespace

class TestServerHostile : public QObject
{
    Q_OBJECT

private:
    // One server for each set of arguments, started when a row first needs it.
    std::map<QString, std::unique_ptr<ServerProcess>> m_servers;

    ServerProcess *server(const QStringList &arguments)
    {
        auto &running = m_servers[arguments.join(QLatin1Char(' '))];
        if (!running) {
            running = std::make_unique<ServerProcess>(arguments);
            if (!running->start())
                qWarning("the server did not start: %s", qPrintable(running->log()));
        }
        return running.get();
    }

private Q_SLOTS:
    void cleanupTestCase() { m_servers.clear(); }

    // Requests sent in turn, each on a connection of its own, and the final
    // status of each answer; then what the last answer must and must not hold,
    // and a part of the access log it must write.
    void hostileRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QByteArrayList>("answerHas");
        QTest::addColumn<QByteArrayList>("answerLacks");
        QTest::addColumn<QByteArray>("logged");

        const QStringList plain { QStringLiteral("--rate-limit"), QStringLiteral("0") };
        const auto row = [&plain](const char *name, const QByteArray &request, int status,
                             const QByteArrayList &has = {}, const QByteArrayList &lacks = {},
                             const QByteArray &logged = {}) {
            QTest::newRow(name) << plain << QByteArrayList { request } << QList<int> { status }
                                << has << lacks << logged;
        };
        const QByteArray smuggled = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Connection: close\r\n\r\n";

        // Framing and the request line (RFC 9112).
        row("transfer coding other than chunked",
            "POST /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
            "xchunked\r\n\r\n"
                + smuggled,
            400, { "Connection: close" }, { "200 OK" });
        row("chunked not the last transfer coding",
            "POST /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
            "chunked, identity"
            "\r\n\r\n0\r\n\r\n"
                + smuggled,
            400, { "Connection: close" }, { "200 OK" });
        row("absolute-form target", get("http://127.0.0.1:$PORT/healthz"), 200);
        row("HTTP/1.1 without Host", "GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n", 400);
        row("two Host fields", get("/healthz", "Host: example.com\r\n"), 400);
        row("HTTP/1.0 without Host", "GET /healthz HTTP/1.0\r\n\r\n", 200);
        row("expecting 100-continue", formSubmission("Expect: 100-continue\r\n"), 303,
            { "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 303" });
        row("Date on a page", get("/healthz"), 200, { "\r\nDate: " });
        row("Date on an error", get("/nowhere"), 404, { "\r\nDate: " });
        row("quote in the target", get("/a\"b\\c"), 404, {}, {}, "\"GET /a\\\"b\\\\c\" 404");

        // Media types (RFC 9110 8.3): case-insensitive, parameters allowed.
        row("media type in capitals",
            submission("Content-Type: Application/X-WWW-Form-Urlencoded\r\n"), 303);
        row("media type with a parameter",
            submission("Content-Type: application/x-www-form-urlencoded; "
                       "charset=UTF-8\r\n"),
            303);
        row("media type with a longer name",
            submission("Content-Type: application/x-www-form-urlencodedXYZ\r\n"), 415);

        // Forms posted by pages of other sites through their visitors' browsers.
        row("post from another origin", formSubmission("Origin: http://localhost:28080\r\n"), 403,
            { "another website" });
        row("post from an opaque origin", formSubmission("Origin: null\r\n"), 403);
        row("post from the same host on another port",
            formSubmission("Origin: http://127.0.0.1:1\r\n"), 403);
        row("post marked cross-site", formSubmission("Sec-Fetch-Site: cross-site\r\n"), 403);
        row("post marked same-site", formSubmission("Sec-Fetch-Site: same-site\r\n"), 403);
        row("post from its own page",
            formSubmission("Origin: http://127.0.0.1:$PORT\r\nSec-Fetch-Site: "
                           "same-origin\r\n"),
            303);
        row("post without origin or fetch metadata", formSubmission(), 303);

        // Clients behind a trusted proxy, one submission a minute each.
        const auto forwarded = [](const QByteArray &lines) { return formSubmission(lines); };
        const QStringList proxied { QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--rate-limit"), QStringLiteral("1") };
        QTest::newRow("client's forwarded line before the proxy's")
            << proxied
            << QByteArrayList { forwarded("X-Forwarded-For: 203.0.113.1\r\n"
                                          "X-Forwarded-For: 127.0.5.1\r\n"),
                   forwarded("X-Forwarded-For: 203.0.113.2\r\n"
                             "X-Forwarded-For: 127.0.5.1\r\n") }
            << QList<int> { 303, 429 } << QByteArrayList() << QByteArrayList() << QByteArray();
        QTest::newRow("client's hop before the proxy's in one line")
            << proxied
            << QByteArrayList { forwarded("X-Forwarded-For: 203.0.113.3, 127.0.5.2\r\n"),
                   forwarded("X-Forwarded-For: 203.0.113.4, 127.0.5.2\r\n") }
            << QList<int> { 303, 429 } << QByteArrayList() << QByteArrayList() << QByteArray();
        QTest::newRow("proxy seen as IPv4-mapped (listening on [::])")
            << proxied + QStringList { QStringLiteral("--listen"), QStringLiteral("[::]:0") }
            << QByteArrayList { forwarded("X-Forwarded-For: 203.0.113.5\r\n"),
                   forwarded("X-Forwarded-For: 203.0.113.6\r\n") }
            << QList<int> { 303, 303 } << QByteArrayList() << QByteArrayList() << QByteArray();
        QTest::newRow("trusted proxies as a network")
            << QStringList { QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.0/8"),
                   QStringLiteral("--rate-limit"), QStringLiteral("1") }
            << QByteArrayList { forwarded("X-Forwarded-For: 203.0.113.7, 127.0.9.9\r\n"),
                   forwarded("X-Forwarded-For: 203.0.113.7, 127.0.9.8\r\n"),
                   forwarded("X-Forwarded-For: 203.0.113.8, 127.0.9.9\r\n") }
            << QList<int> { 303, 429, 303 } << QByteArrayList() << QByteArrayList() << QByteArray();
    }

    // Connections that hog the server, opened in turn (each from a loopback
    // address of its own, or all from 127.0.0.1); each kept-alive hog is
    // answered once first. Then a client from 127.0.0.2 asks for /healthz.
    void crowdedServer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("hogs");
        QTest::addColumn<bool>("oneAddress");
        QTest::addColumn<bool>("keptAlive");
        // How many hogs are answered 503 at once (the last ones).
        QTest::addColumn<int>("refusedHogs");
        QTest::addColumn<int>("probeStatus");
        // Which hog (counted from 1) the probe's arrival closes; 0 for none.
        QTest::addColumn<int>("evictedHog");

        const QStringList patient { QStringLiteral("--timeout"), QStringLiteral("60"),
            QStringLiteral("--header-timeout"), QStringLiteral("60") };
        const QStringList eight { QStringLiteral("--max-connections"), QStringLiteral("8") };
        QTest::newRow("one address opens more than its share")
            << patient + QStringList { QStringLiteral("--max-connections"), QStringLiteral("40") }
            << 40 << true << false << 8 << 200 << 0;
        QTest::newRow("kept-alive clients fill the cap")
            << patient + eight << 8 << false << true << 0 << 200 << 1;
        QTest::newRow("silent clients fill the cap")
            << patient + eight << 8 << false << false << 0 << 503 << 0;
    }

    void crowdedServer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, hogs);
        QFETCH(bool, oneAddress);
        QFETCH(bool, keptAlive);
        QFETCH(int, refusedHogs);
        QFETCH(int, probeStatus);
        QFETCH(int, evictedHog);

        ServerProcess server(arguments);
        QVERIFY2(server.start(), qPrintable(server.log()));
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < hogs; ++i) {
            auto &socket = sockets.emplace_back(std::make_unique<QTcpSocket>());
            const auto source = oneAddress ? QStringLiteral("127.0.0.1")
                                           : QStringLiteral("127.0.1.%1").arg(i + 1);
            QVERIFY(connectFrom(*socket, source, server.port()));
            if (i >= hogs - refusedHogs) {
                const auto refusal = HttpReply::parse(headFrom(*socket));
                QCOMPARE(refusal.status, 503);
                QVERIFY(refusal.header("Retry-After").toInt() > 0);
            } else if (keptAlive) {
                socket->write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                QCOMPARE(HttpReply::parse(headFrom(*socket)).status, 200);
            }
        }
        const auto other = QStringLiteral("127.0.0.2");
        if (probeStatus == 503) {
            QTcpSocket socket;
            QVERIFY(connectFrom(socket, other, server.port()));
            const auto refusal = HttpReply::parse(headFrom(socket));
            QCOMPARE(refusal.status, 503);
            QVERIFY(refusal.header("Retry-After").toInt() > 0);
        } else {
            for (int i = 0; i < RequestsAfterwards; ++i)
                QCOMPARE(probe(other, server.port()), probeStatus);
        }
        if (evictedHog > 0) {
            auto &evicted = *sockets.at(static_cast<std::size_t>(evictedHog - 1));
            QVERIFY(evicted.state() != QAbstractSocket::ConnectedState
                || evicted.waitForDisconnected(WaitMs));
        }
    }

    // slowhttptest's attacks from 127.0.0.1 in full swing (more connections
    // than the server's whole cap): a client from 127.0.0.2 is still served.
    void slowHttpTest_data()
    {
        QTest::addColumn<QStringList>("attack");

        QTest::newRow("slowloris") << QStringList { QStringLiteral("-H"), QStringLiteral("-u"),
            QStringLiteral("/healthz") };
        QTest::newRow("slow body") << QStringList { QStringLiteral("-B"), QStringLiteral("-u"),
            QStringLiteral("/cgi-bin/vexo/vexo.exe"), QStringLiteral("-s"),
            QStringLiteral("4000") };
        QTest::newRow("slow read") << QStringList { QStringLiteral("-X"), QStringLiteral("-u"),
            QStringLiteral("/cgi-bin/vexo/vexo.exe"), QStringLiteral("-k"), QStringLiteral("3"),
            QStringLiteral("-w"), QStringLiteral("16"), QStringLiteral("-y"),
            QStringLiteral("64") };
    }

    void slowHttpTest()
    {
        QFETCH(QStringList, attack);

        const auto tool = QStandardPaths::findExecutable(QStringLiteral("slowhttptest"));
        if (tool.isEmpty())
            QSKIP("slowhttptest is not installed; scripts/setup installs it");
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Over the server's default cap of 256, opened within about a second.
        constexpr int Connections = 400;
        constexpr int InFullSwing = 300;
        const auto url = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
        attack[attack.indexOf(QStringLiteral("-u")) + 1].prepend(url);
        QProcess slow;
        slow.setProcessChannelMode(QProcess::MergedChannels);
        // Its status lines as they are written, not when a pipe's buffer fills.
        slow.start(QStringLiteral("stdbuf"),
            QStringList { QStringLiteral("-oL"), tool } + attack
                + QStringList { QStringLiteral("-c"), QString::number(Connections),
                    QStringLiteral("-r"), QString::number(Connections), QStringLiteral("-i"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("30"),
                    QStringLiteral("-p"), QStringLiteral("2") });
        QVERIFY(slow.waitForStarted(WaitMs));
        // Its status, each second: how many connections it has opened so far.
        static const QRegularExpression opened(
            QStringLiteral("connected:\\s+(\\d+)\\s+error:\\s+(\\d+)\\s+closed:\\s+(\\d+)"));
        QString output;
        int total = 0;
        // It says how far it is every second (every fifth in slow read);
        // it is stopped once the probes are done.
        QDeadlineTimer deadline(WaitMs * 3);
        while (total < InFullSwing && slow.state() == QProcess::Running && !deadline.hasExpired()) {
            slow.waitForReadyRead(PollMs);
            output += QString::fromLocal8Bit(slow.readAll())
                          .remove(QRegularExpression(QStringLiteral("\\x1b\\[[0-9;]*[A-Za-z]")));
            for (const auto &match : opened.globalMatch(output))
                total = match.captured(1).toInt() + match.captured(2).toInt()
                    + match.captured(3).toInt();
        }
        QVERIFY2(total >= InFullSwing, qPrintable(output));
        for (int i = 0; i < RequestsAfterwards; ++i)
            QCOMPARE(probe(QStringLiteral("127.0.0.2"), server.port()), 200);
        slow.kill();
        slow.waitForFinished(WaitMs);
    }

    // A request trickled a byte at a time: cut off at the deadline of the
    // part it is in, long before the whole-request timeout.
    void slowSenders_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("trickled");

        QTest::newRow("headers past the header deadline")
            << QStringList { QStringLiteral("--timeout"), QStringLiteral("60"),
                   QStringLiteral("--header-timeout"), QStringLiteral("1") }
            << QByteArray("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            << "X-Padding: " + QByteArray(150, 'x') + "\r\n\r\n";
        QTest::newRow("a body below the minimum rate")
            << QStringList { QStringLiteral("--timeout"), QStringLiteral("60") }
            << QByteArray("POST /cgi-bin/vexo/vexo.exe HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 150\r\n\r\n")
            << QByteArray(150, 'p');
    }

    void slowSenders()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, trickled);

        ServerProcess server(arguments);
        QVERIFY2(server.start(), qPrintable(server.log()));
        QTcpSocket socket;
        QVERIFY(connectFrom(socket, QStringLiteral("127.0.0.1"), server.port()));
        socket.write(head);
        qsizetype sent = 0;
        QDeadlineTimer deadline(WaitMs * 3);
        while (socket.state() == QAbstractSocket::ConnectedState && sent < trickled.size()
            && !deadline.hasExpired()) {
            socket.write(trickled.mid(sent++, 1));
            socket.waitForBytesWritten(WaitMs);
            socket.waitForReadyRead(TrickleIntervalMs);
        }
        QVERIFY2(sent < trickled.size(), "the slow sender was allowed to finish its request");
        QVERIFY(socket.state() != QAbstractSocket::ConnectedState
            || socket.waitForDisconnected(WaitMs));
        QVERIFY(!socket.readAll().contains("HTTP/1.1 200"));
    }

    // A server started under a limit on open files lower than its cap.
    void descriptorLimitAtStart_data()
    {
        QTest::addColumn<int>("openFiles");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("message");

        QTest::newRow("cap above the limit is lowered")
            << 128 << true << QStringLiteral("--max-connections 1000 lowered to 80");
        QTest::newRow("limit leaves no room")
            << 40 << false << QStringLiteral("leaves no room for connections");
    }

    void descriptorLimitAtStart()
    {
        QFETCH(int, openFiles);
        QFETCH(bool, runs);
        QFETCH(QString, message);

        const auto files = static_cast<rlim_t>(openFiles);
        const auto limited = [files] {
            const rlimit limit { files, files };
            ::setrlimit(RLIMIT_NOFILE, &limit);
        };
        const QStringList arguments { QStringLiteral("--max-connections"), QStringLiteral("1000") };
        if (runs) {
            ServerProcess server(arguments);
            server.process().setChildProcessModifier(limited);
            QVERIFY2(server.start(), qPrintable(server.log()));
            QCOMPARE(ServerClient(server.port()).get("/healthz").status, 200);
            QVERIFY2(server.log().contains(message), qPrintable(server.log()));
            return;
        }
        const auto refusal = ServerProcess::startRefused(arguments, limited);
        QCOMPARE(refusal.exitCode, 1);
        QVERIFY2(refusal.error.contains(message), qPrintable(refusal.error));
    }

    // Out of files while connections wait: accepting pauses and says so
    // once, and takes up again when files are free.
    void acceptBacksOffWithoutFiles()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("Out of files, the sanitizers' runtime cannot check a type (it needs a pipe for "
              "that) and stops the server; the plain tree runs this test.");
#endif
        ServerProcess server({ QStringLiteral("--timeout"), QStringLiteral("60"),
            QStringLiteral("--header-timeout"), QStringLiteral("60") });
        QVERIFY2(server.start(), qPrintable(server.log()));
        const auto pid = server.process().processId();
        constexpr int SpareFiles = 4;
        constexpr int Hogs = 3 * SpareFiles;
        const rlimit squeezed { static_cast<rlim_t>(openFiles(pid) + SpareFiles), RLIM_INFINITY };
        rlimit hard {};
        QCOMPARE(::prlimit(static_cast<pid_t>(pid), RLIMIT_NOFILE, nullptr, &hard), 0);
        const rlimit limit { squeezed.rlim_cur, hard.rlim_max };
        QCOMPARE(::prlimit(static_cast<pid_t>(pid), RLIMIT_NOFILE, &limit, nullptr), 0);

        std::vector<std::unique_ptr<QTcpSocket>> hogs;
        for (int i = 0; i < Hogs; ++i) {
            auto &socket = hogs.emplace_back(std::make_unique<QTcpSocket>());
            QVERIFY(connectFrom(*socket, QStringLiteral("127.0.2.%1").arg(i + 1), server.port()));
        }
        const auto said = QStringLiteral("cannot accept connections");
        QDeadlineTimer deadline(WaitMs);
        while (!server.log().contains(said) && !deadline.hasExpired())
            QThread::msleep(PollMs);
        QCOMPARE(server.log().count(said), 1);
        // While nothing frees a file, waiting costs the server next to no CPU.
        constexpr int HoldMs = 1000;
        // A quarter of a core: a server that spins on accept takes nearly all of one.
        const qint64 mostTicksHeld = ::sysconf(_SC_CLK_TCK) * HoldMs / 1000 / 4;
        const auto before = cpuTicks(pid);
        QThread::msleep(HoldMs);
        QVERIFY2(cpuTicks(pid) - before <= mostTicksHeld,
            qPrintable(QStringLiteral("%1 ticks").arg(cpuTicks(pid) - before)));
        QCOMPARE(server.log().count(said), 1);

        hogs.clear();
        QCOMPARE(probe(QStringLiteral("127.0.0.2"), server.port()), 200);
    }

    // Submissions through a real nginx in front of a server that trusts it
    // and allows one submission a minute to each client: each client sends
    // two, from a loopback address of its own, with X-Forwarded-For lines of
    // its own making.
    void behindNginx_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QByteArray>("claimed");
        QTest::addColumn<QByteArray>("claimedNext");

        QTest::newRow("server on 127.0.0.1, clients claiming nothing")
            << QStringLiteral("127.0.0.1:0") << QByteArray() << QByteArray();
        QTest::newRow("server on [::], clients claiming nothing")
            << QStringLiteral("[::]:0") << QByteArray() << QByteArray();
        QTest::newRow("clients claiming other addresses in two lines")
            << QStringLiteral("[::]:0")
            << QByteArray("X-Forwarded-For: 203.0.113.1\r\nX-Forwarded-For: 203.0.113.2\r\n")
            << QByteArray("X-Forwarded-For: 203.0.113.3\r\nX-Forwarded-For: 203.0.113.4\r\n");
    }

    void behindNginx()
    {
        QFETCH(QString, listen);
        QFETCH(QByteArray, claimed);
        QFETCH(QByteArray, claimedNext);

        if (NginxProxy::binary().isEmpty())
            QSKIP("nginx is not installed (scripts/setup installs nginx-light)");
        ServerProcess server(
            { QStringLiteral("--listen"), listen, QStringLiteral("--trusted-proxy"),
                QStringLiteral("127.0.0.1"), QStringLiteral("--rate-limit"), QStringLiteral("1") });
        QVERIFY2(server.start(), qPrintable(server.log()));
        NginxProxy proxy;
        QVERIFY2(proxy.start({ server.port() }), qPrintable(proxy.log()));
        const auto port = proxy.port();
        // Each client is counted on its own: its first submission is stored,
        // its second is one too many, whatever it claims.
        for (const auto *client : { "127.0.0.3", "127.0.0.4" }) {
            const auto source = QString::fromLatin1(client);
            QCOMPARE(exchangeFrom(source, port, sent(formSubmission(claimed), port)), 303);
            QCOMPARE(exchangeFrom(source, port, sent(formSubmission(claimedNext), port)), 429);
        }
    }

    void hostileRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArrayList, requests);
        QFETCH(QList<int>, statuses);
        QFETCH(QByteArrayList, answerHas);
        QFETCH(QByteArrayList, answerLacks);
        QFETCH(QByteArray, logged);

        auto *target = server(arguments);
        QVERIFY2(target->port() != 0, qPrintable(target->log()));
        QByteArray raw;
        QList<int> answered;
        for (const auto &request : requests) {
            raw = ServerClient(target->port()).exchangeRaw(sent(request, target->port()));
            answered << finalAnswer(raw).status;
        }
        QCOMPARE(answered, statuses);
        for (const auto &part : answerHas)
            QVERIFY2(raw.contains(part), raw.constData());
        for (const auto &part : answerLacks)
            QVERIFY2(!raw.contains(part), raw.constData());
        if (!logged.isEmpty()) {
            QDeadlineTimer deadline(WaitMs);
            while (!target->log().toUtf8().contains(logged) && !deadline.hasExpired())
                QThread::msleep(PollMs);
            QVERIFY2(target->log().toUtf8().contains(logged), qPrintable(target->log()));
        }
    }

    // What an operator or the system does to a running server; afterwards it
    // answers as before and SIGTERM still ends it cleanly.
    void operatorMishaps_data()
    {
        QTest::addColumn<bool>("logReaderGoes");
        QTest::addColumn<int>("signal");
        // What the log says once the server has taken the signal in.
        QTest::addColumn<QByteArray>("acknowledged");

        QTest::newRow("the log reader goes away") << true << 0 << QByteArray();
        QTest::newRow("SIGHUP") << false << SIGHUP << QByteArray("SIGHUP: nothing to reload");
    }

    void operatorMishaps()
    {
        QFETCH(bool, logReaderGoes);
        QFETCH(int, signal);
        QFETCH(QByteArray, acknowledged);

        PipedServer server;
        const auto port = server.port();
        QVERIFY(port != 0);
        if (logReaderGoes)
            server.closeLog();
        if (signal != 0)
            ::kill(server.pid(), signal);
        if (!acknowledged.isEmpty())
            QVERIFY(server.logShows(acknowledged));
        // Each answer is logged: with the reader gone, each log write fails.
        for (int i = 0; i < RequestsAfterwards; ++i)
            QCOMPARE(ServerClient(port).get("/healthz").status, 200);

        ::kill(server.pid(), SIGTERM);
        QVERIFY(server.process().waitForFinished(WaitMs));
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerHostile);
} // namespace ServerHostileTests

#include "tst_server_hostile.moc"
