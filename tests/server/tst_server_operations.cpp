// Running the real server as an operator does: its log as JSON lines, its
// metrics (checked by promtool and scraped by a real Prometheus), and a
// backup of its database taken while it runs, then restored.
#include "prometheus_scraper.h"
#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <sys/resource.h>

namespace ServerOperationsTests {

using namespace Qt::StringLiterals;

namespace {
// Milliseconds allowed for each socket or promtool wait; when one runs out, the read or check that
// follows fails instead of hanging.
constexpr int WaitMs = 10000;
// Pause between Prometheus queries; the backup test polls its counter every tenth of this, which
// is 20 ms.
constexpr int PollMs = 200;
// Prometheus starts, scrapes each second and answers queries well within this.
constexpr int PrometheusWaitMs = 60000;
// Big enough for a new database and its first few commits, far too small
// for the write-ahead log of a few dozen.
constexpr rlim_t FileSizeLimit = 192 * 1024;
// Cap on the disk-filling loop in scriptedMetricsRun. Each attempt gets its own address from i /
// 256 and i % 256, so 400 attempts stay distinct and no client passes the rate limit.
constexpr int MaxAttempts = 400;
// Limit for a backup or restore command to finish, and also the deadline for the burst to reach
// AnsweredBeforeBackup.
constexpr int CommandWaitMs = 60000;
// Submissions answered before the backup begins; more follow during it.
constexpr int AnsweredBeforeBackup = 20;
// Request target holding a quote, a backslash and non-ASCII bytes, so the JSON log has to escape
// it; the "an odd target, escaped" row looks for the logged form with route "other" and status
// 404.
const QByteArray OddTarget = "/say\"hi\\there?x=\xc3\xa9";

// What one scripted run of a server logging JSON wrote: each line parsed,
// and whether every line was one JSON object.
struct JsonRun
{
    // One entry per non-empty log line, in log order; a line that fails to parse still adds an
    // empty object.
    QList<QJsonObject> lines;
    // Stays true only while each line has parsed without error into an object.
    bool allObjects = true;
    // The raw log, kept so failed checks can print it.
    QString log;
};

// A run with a request answered and an odd one on a connection held open,
// a connection refused over the per-client cap meanwhile, then a stop on
// SIGTERM.
JsonRun scriptedJsonRun()
{
    // If the server fails to start, this comes back with no lines and allObjects still true, so
    // jsonLogIsWholeAtStop's emptiness check is what reports it.
    JsonRun run;
    // All connections come from the loopback, so with a cap of one the second connection opened
    // below is over the cap.
    ServerProcess server({ QStringLiteral("--log-format"), QStringLiteral("json"),
        QStringLiteral("--max-client-connections"), QStringLiteral("1") });
    if (!server.start())
        return run;
    // The first connection, kept open so that ServerClient's connection is the client's second.
    QTcpSocket held;
    held.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    held.waitForConnected(WaitMs);
    // No "Connection: close" here, so the connection stays open after this reply.
    held.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Answered, so counted before the second connection comes.
    held.waitForReadyRead(WaitMs);
    // Over the cap: the "a refused request" row expects this logged with method "-", an empty
    // target and status 503.
    ServerClient(server.port()).get("/healthz");
    // "Connection: close" has the server close after this reply, and that ends the draining loop
    // below.
    held.write("GET " + OddTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Drains replies until the server closes the socket or a WaitMs wait passes with nothing to
    // read; the bytes are discarded.
    while (held.state() == QAbstractSocket::ConnectedState && held.waitForReadyRead(WaitMs))
        held.readAll();
    // Stopped before the log is read, so the log includes the stop line.
    server.terminate();
    run.log = server.log();
    // SkipEmptyParts drops the empty piece after the final newline.
    for (const auto &line : run.log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(line.toUtf8(), &error);
        run.allObjects
            = run.allObjects && error.error == QJsonParseError::NoError && document.isObject();
        // When parsing failed, document.object() is an empty object.
        run.lines << document.object();
    }
    return run;
}

// A function-local static, so the scripted run happens once, on the first call, and every row of
// jsonLogLines and jsonLogIsWholeAtStop reads the same result.
const JsonRun &jsonRun()
{
    static const JsonRun run = scriptedJsonRun();
    return run;
}

// The first line whose fields include every one of wanted.
std::optional<QJsonObject> lineWith(const QJsonObject &wanted)
{
    // Scans in log order, so the earliest match wins; an empty wanted matches the first line.
    for (const auto &line : jsonRun().lines) {
        bool matches = true;
        for (auto field = wanted.begin(); field != wanted.end(); ++field)
            matches = matches && line.value(field.key()) == field.value();
        if (matches)
            return line;
    }
    return std::nullopt;
}

// The samples of an exposition by name and labels as written
// ("tollvane_submissions_total{outcome=\"stored\"}"); comments left out.
QMap<QString, double> samples(const QByteArray &exposition)
{
    // Keyed by name plus labels; if the same key repeats, the last value is kept.
    QMap<QString, double> found;
    for (const auto &line : QString::fromUtf8(exposition).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the last space so spaces inside label values stay in the key, e.g. `a{b="c d"}
        // 3` gives the key `a{b="c d"}` and the value 3.
        const auto space = line.lastIndexOf(QLatin1Char(' '));
        found.insert(line.left(space), line.mid(space + 1).toDouble());
    }
    return found;
}

// Extra header line ending in CRLF; the server only believes it when it runs with --trusted-proxy
// for the loopback.
QByteArray forwardedFor(const QByteArray &address)
{
    return "X-Forwarded-For: " + address + "\r\n";
}

// A scripted run of submissions against a server that believes the test's
// X-Forwarded-For (so each step comes from a client of its own) and whose
// disk fills after a few dozen commits: what /metrics said at the end, and
// how many submissions were stored while there was room.
struct MetricsRun
{
    // Body of the /metrics reply fetched after the last submission.
    QByteArray exposition;
    // Loop submissions answered 303 before the first reply with any other status.
    int storedBeforeFull = 0;
    QString log;
};

MetricsRun scriptedMetricsRun()
{
    // Left empty if the server does not start; metricsCountAScriptedRun then fails on
    // storedBeforeFull.
    MetricsRun run;
    // With a limit of 3, the four steps sent below from one address leave the fourth refused with
    // 429.
    ServerProcess server({ u"--trusted-proxy"_s, u"127.0.0.1"_s, u"--rate-limit"_s, u"3"_s });
    // The modifier runs in the child between fork and exec, so only the server gets the file-size
    // limit.
    server.process().setChildProcessModifier([] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // server, so it is still up to answer /metrics.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are equal, so the server cannot raise its own.
        const rlimit limit { FileSizeLimit, FileSizeLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (!server.start())
        return run;
    const ServerClient client(server.port());
    const auto first = forwardedFor("198.51.100.1");
    // Stored, stored, sent again (already recorded), then over the limit.
    client.submit("2.49", "Texas", first);
    // Token made for the same price and state, so the identical form body can be posted twice; the
    // second post counts as already recorded.
    const auto form = "price=2.59&state=Ohio&token=" + client.token("2.59", "Ohio");
    client.post(form, first);
    client.post(form, first);
    client.submit("2.49", "Texas", first);
    // The rows expect this counted as bad_form with 400, and expect no bad_token refusal at all.
    client.post("price=9.99&state=Texas&token=x", forwardedFor("198.51.100.2"));
    // A foreign Origin header; the rows expect one cross_site refusal with 403.
    client.submit(
        "2.49", "Texas", forwardedFor("198.51.100.3") + "Origin: http://evil.example\r\n");
    // Until the disk is full: one failure.
    for (int i = 0; i < MaxAttempts; ++i) {
        // Each attempt is a new client: i = 300 gives the last two parts 1 and 44.
        const auto address
            = QByteArray("10.0.") + QByteArray::number(i / 256) + '.' + QByteArray::number(i % 256);
        const auto status = client.submit("2.19", "Iowa", forwardedFor(address)).status;
        // The first non-303 reply is the commit that hit the limit; the rows expect exactly one
        // "failed" outcome and one 503.
        if (status != 303)
            break;
        ++run.storedBeforeFull;
    }
    // Asked from the loopback with no forwarded header, which the default allow list accepts.
    run.exposition = client.get("/metrics").body;
    run.log = server.log();
    return run;
}

const MetricsRun &metricsRun()
{
    // Cached like jsonRun: the run happens once and all metrics tests share it.
    static const MetricsRun run = scriptedMetricsRun();
    return run;
}

// Runs tollvane-server with arguments to its end: exit code (-1 when it did
// not end in time) and everything it said.
struct Finished
{
    // Stays -1, with said empty, when the command does not finish in time.
    int exitCode = -1;
    QString said;
};

Finished runServerCommand(const QStringList &arguments)
{
    QProcess process;
    // Merged so said holds stdout and stderr together.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ServerProcess::binary(), arguments);
    // On timeout the QProcess destructor kills the command.
    if (!process.waitForFinished(CommandWaitMs))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

std::filesystem::path pathOf(const QString &file)
{
    return std::filesystem::path(file.toStdString());
}

// First column of the first row as an integer, or -1 when the query gives no row.
std::int64_t single(const QString &file, const char *sql)
{
    Tollvane::Server::SqliteDatabase database(pathOf(file));
    Tollvane::Server::SqliteStatement query(database, sql);
    return query.step() ? query.integer(0) : -1;
}

// Text of the first row of SQLite's integrity check, which is "ok" for a sound file; an empty
// string when there is no row.
QString integrityOf(const QString &file)
{
    Tollvane::Server::SqliteDatabase database(pathOf(file));
    Tollvane::Server::SqliteStatement query(database, "PRAGMA integrity_check");
    return query.step() ? QString::fromStdString(query.text(0)) : QString();
}
} // namespace

// Each _data slot feeds rows to the test slot of the same name.
class TestServerOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonLogLines_data()
    {
        QTest::addColumn<QJsonObject>("wanted");
        QTest::addColumn<QStringList>("fields");

        // jsonLogLines compares key counts, so a request line with any field beyond these nine
        // fails.
        const QStringList request { u"time"_s, u"level"_s, u"event"_s, u"method"_s, u"target"_s,
            u"route"_s, u"status"_s, u"bytes"_s, u"duration_ms"_s };
        // Expects the /healthz body of 3 bytes answered on the held connection.
        QTest::newRow("a request") << QJsonObject { { u"event"_s, u"request"_s },
            { u"method"_s, u"GET"_s }, { u"route"_s, u"/healthz"_s },
            { u"target"_s, u"/healthz"_s }, { u"status"_s, 200 }, { u"bytes"_s, 3 } }
                                   << request;
        QTest::newRow("an odd target, escaped") << QJsonObject { { u"event"_s, u"request"_s },
            { u"route"_s, u"other"_s }, { u"target"_s, u"/say\"hi\\there?x=??"_s },
            { u"status"_s, 404 } } << request;
        // The over-cap connection, logged without a parsed request line.
        QTest::newRow("a refused request") << QJsonObject { { u"event"_s, u"request"_s },
            { u"method"_s, u"-"_s }, { u"route"_s, u"none"_s }, { u"target"_s, u""_s },
            { u"status"_s, 503 } } << request;
        QTest::newRow("start") << QJsonObject {
            { u"event"_s, u"start"_s }, { u"level"_s, u"info"_s }
        } << QStringList { u"time"_s, u"level"_s, u"event"_s, u"version"_s, u"pid"_s };
        QTest::newRow("listening")
            << QJsonObject { { u"event"_s, u"listening"_s }, { u"level"_s, u"info"_s } }
            << QStringList { u"time"_s, u"level"_s, u"event"_s, u"address"_s };
        QTest::newRow("stop") << QJsonObject { { u"event"_s, u"stop"_s },
            { u"level"_s, u"info"_s } }
                              << QStringList { u"time"_s, u"level"_s, u"event"_s };
    }

    void jsonLogLines()
    {
        QFETCH(QJsonObject, wanted);
        QFETCH(QStringList, fields);

        const auto &run = jsonRun();
        QVERIFY2(run.allObjects, qPrintable(run.log));
        const auto line = lineWith(wanted);
        QVERIFY2(line, qPrintable(run.log));
        // Equal counts plus the containment check below mean the line has exactly these keys.
        QCOMPARE(line->keys().size(), fields.size());
        for (const auto &field : fields)
            QVERIFY2(line->contains(field), qPrintable(field));
        // Times must end in "Z", that is, be written in UTC.
        QVERIFY(line->value(u"time"_s).toString().endsWith(QLatin1Char('Z')));
    }

    // Every request is logged before the stop, none is lost on the way out,
    // and no line names a client.
    void jsonLogIsWholeAtStop()
    {
        const auto &run = jsonRun();
        QVERIFY2(!run.lines.isEmpty(), qPrintable(run.log));
        QCOMPARE(run.lines.first().value(u"event"_s).toString(), QStringLiteral("start"));
        QCOMPARE(run.lines.last().value(u"event"_s).toString(), QStringLiteral("stop"));
        int requests = 0;
        for (const auto &line : run.lines) {
            if (line.value(u"event"_s) == QStringLiteral("request"))
                ++requests;
        }
        // Three requests: the held /healthz, the refused second connection, and the odd target.
        QCOMPARE(requests, 3);
        // One occurrence is allowed, for the server's own listening address; a client address in
        // any request line would raise the count.
        QCOMPARE(run.log.count(QStringLiteral("127.0.0.1")), 1);
    }

    // Each count as the scripted run says; "n" stands for the submissions
    // stored before the disk filled, "+n" for that many more.
    void metricsCountAScriptedRun_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<bool>("plusStored");

        // plusStored adds the run's storedBeforeFull to the fixed count.
        const auto row = [](const char *name, const char *sample, int fixed, bool plusStored) {
            QTest::newRow(name) << QString::fromUtf8(sample) << fixed << plusStored;
        };
        // Fixed 2: the first submit and the first form post.
        row("stored", "tollvane_submissions_total{outcome=\"stored\"}", 2, true);
        row("sent again", "tollvane_submissions_total{outcome=\"already_recorded\"}", 1, false);
        row("failed on the full disk", "tollvane_submissions_total{outcome=\"failed\"}", 1, false);
        row("bad price", "tollvane_submissions_refused_total{reason=\"bad_form\",status=\"400\"}",
            1, false);
        row("cross-site",
            "tollvane_submissions_refused_total{reason=\"cross_site\",status=\"403\"}", 1, false);
        row("rate-limited",
            "tollvane_submissions_refused_total{reason=\"rate_limited\",status=\"429\"}", 1, false);
        row("no bad token",
            "tollvane_submissions_refused_total{reason=\"bad_token\",status=\"403\"}", 0, false);
        // Fixed 3: the two stored and the resend, which is also answered 303.
        row("answered 303",
            "tollvane_http_requests_total{route=\"/cgi-bin/vexo/vexo.exe\",status=\"303\"}", 3,
            true);
        row("answered 503",
            "tollvane_http_requests_total{route=\"/cgi-bin/vexo/vexo.exe\",status=\"503\"}", 1,
            false);
        // Fixed 4 = 2 stored + 1 resent + 1 failed, so each of these goes through one commit; with
        // 30 stored in the loop, 34 is expected.
        row("one commit a submission", "tollvane_store_commit_batch_size_count", 4, true);
        // Equal to the batch count, which means every batch held one submission.
        row("each batch of one", "tollvane_store_commit_batch_size_bucket{le=\"1\"}", 4, true);
        row("every commit timed", "tollvane_store_commit_duration_seconds_count", 4, true);
        // 0 after the commit that failed on the full disk.
        row("store unhealthy", "tollvane_store_healthy", 0, false);
        row("no connection refused", "tollvane_connections_refused_total{cap=\"server\"}", 0,
            false);
    }

    void metricsCountAScriptedRun()
    {
        QFETCH(QString, sample);
        QFETCH(int, fixed);
        QFETCH(bool, plusStored);

        const auto &run = metricsRun();
        // Without any stored submissions the plusStored rows would not test the loop, and a failed
        // start would leave everything at zero.
        QVERIFY2(run.storedBeforeFull > 0, qPrintable(run.log));
        const auto found = samples(run.exposition);
        QVERIFY2(found.contains(sample), run.exposition.constData());
        // For example, with storedBeforeFull 30 the "stored" row wants 32.
        QCOMPARE(found.value(sample), fixed + (plusStored ? run.storedBeforeFull : 0));
    }

    void metricsNameTheBuildAndStart()
    {
        const auto found = samples(metricsRun().exposition);
        const auto keys = found.keys();
        // The version label's value is not fixed, so the sample is found by prefix.
        const auto info = std::find_if(keys.begin(), keys.end(),
            [](const QString &key) { return key.startsWith(u"tollvane_build_info{version=\""_s); });
        QVERIFY(info != keys.end());
        QCOMPARE(found.value(*info), 1.0);
        QVERIFY(found.value(u"process_start_time_seconds"_s) > 0);
        // At least 1, because the connection that asked for /metrics is open while the reply is
        // built.
        QVERIFY(found.value(u"tollvane_connections_open"_s) >= 1);
    }

    void metricsPassPromtool()
    {
        const auto promtool = QStandardPaths::findExecutable(u"promtool"_s);
        if (promtool.isEmpty())
            QSKIP("promtool is not installed (Debian package prometheus)");
        QProcess check;
        // With no file argument promtool reads the exposition from stdin.
        check.start(promtool, { u"check"_s, u"metrics"_s });
        QVERIFY(check.waitForStarted(WaitMs));
        check.write(metricsRun().exposition);
        // Closing stdin gives promtool end of input so it can finish.
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished(WaitMs));
        const auto said = check.readAllStandardOutput() + check.readAllStandardError();
        // Needs both exit code 0 and no output, so a printed warning fails the test too.
        QVERIFY2(check.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
    }

    // Rows: who may read, and who asks (through the trusted proxy on the
    // loopback, or the loopback itself).
    void metricsOnlyForReaders_data()
    {
        QTest::addColumn<QStringList>("allow");
        QTest::addColumn<QByteArray>("client");
        QTest::addColumn<int>("status");

        // An empty client sends no forwarded header, so the request comes from the loopback.
        QTest::newRow("loopback by default") << QStringList() << QByteArray() << 200;
        QTest::newRow("others not by default") << QStringList() << QByteArray("203.0.113.9") << 404;
        QTest::newRow("an allowed network")
            << QStringList { u"--metrics-allow"_s, u"203.0.113.0/24"_s }
            << QByteArray("203.0.113.9") << 200;
        // Naming networks replaces the default loopback access.
        QTest::newRow("the loopback not when others are named")
            << QStringList { u"--metrics-allow"_s, u"203.0.113.0/24"_s } << QByteArray() << 404;
        // A different spelling of the same IPv6 address, so the match must compare addresses
        // rather than text.
        QTest::newRow("an allowed IPv6 address")
            << QStringList { u"--metrics-allow"_s, u"2001:db8::7"_s } << QByteArray("2001:db8:0::7")
            << 200;
    }

    void metricsOnlyForReaders()
    {
        QFETCH(QStringList, allow);
        QFETCH(QByteArray, client);
        QFETCH(int, status);

        // The trusted proxy makes the server take the client from X-Forwarded-For.
        ServerProcess server(QStringList { u"--trusted-proxy"_s, u"127.0.0.1"_s } + allow);
        QVERIFY2(server.start(), qPrintable(server.log()));
        const auto reply
            = ServerClient(server.port())
                  .get("/metrics", client.isEmpty() ? QByteArray() : forwardedFor(client));
        QCOMPARE(reply.status, status);
        const auto notFound = ServerClient(server.port()).get("/no-such-page");
        if (status == 404)
            QCOMPARE(reply.body, notFound.body);
        else
            QVERIFY(reply.header("content-type").startsWith("text/plain; version=0.0.4"));
    }

    // A real Prometheus scrapes the server each second and its query API
    // then gives back what the server counted.
    void prometheusScrapesTheServer()
    {
        if (PrometheusScraper::binary().isEmpty())
            QSKIP("prometheus is not installed (Debian package prometheus)");
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        // Two stored submissions, so the query should reach "2".
        QCOMPARE(client.submit("2.49", "Texas").status, 303);
        QCOMPARE(client.submit("2.59", "Ohio").status, 303);

        PrometheusScraper prometheus;
        QVERIFY2(prometheus.start(server.port()), qPrintable(prometheus.log()));
        // Captures the string value in a query result's "value":[time,"n"] pair.
        static const QRegularExpression stored(u"\"value\":\\[[0-9.]+,\"(\\d+)\"\\]"_s);
        QString seen;
        QDeadlineTimer deadline(PrometheusWaitMs);
        // Stops on the expected value, on the deadline, or when Prometheus exits.
        while (!deadline.hasExpired() && prometheus.running() && seen != u"2"_s) {
            QThread::msleep(PollMs);
            seen = stored
                       .match(QString::fromUtf8(prometheus.query(
                           "tollvane_submissions_total%7Boutcome%3D%22stored%22%7D")))
                       .captured(1);
        }
        QVERIFY2(seen == u"2"_s, qPrintable(prometheus.log().right(2000)));
    }

    // A backup taken while submissions pour in holds every one answered
    // before it began, and a server restored from it shows the same figures
    // as one started on the copy itself.
    void backupWhileSubmissionsRunThenRestore()
    {
        // The burst submits from a single client again and again and needs at least 20 answers of
        // 303.
        ServerProcess server({ u"--rate-limit"_s, u"0"_s });
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Shared with the burst thread, hence atomic.
        std::atomic<int> answered { 0 };
        std::atomic<bool> stop { false };
        // Captures locals by reference and the port by value.
        std::unique_ptr<QThread> burst(QThread::create([&, port = server.port()] {
            const ServerClient client(port);
            while (!stop) {
                if (client.submit("2.49", "Texas").status == 303)
                    ++answered;
            }
        }));
        burst->start();
        // Sets stop, then waits while the thread finishes its current submission.
        const auto endBurst = [&] {
            stop = true;
            burst->wait();
        };
        // Runs endBurst on any return, including a failed QVERIFY, so the thread never outlives
        // the locals it references; a second call after the explicit one just waits on a finished
        // thread.
        const auto endBurstOnFailure = qScopeGuard(endBurst);
        QDeadlineTimer deadline(CommandWaitMs);
        while (answered < AnsweredBeforeBackup && !deadline.hasExpired())
            QThread::msleep(PollMs / 10);
        // Snapshot of the count; submissions answered after it may or may not be in the backup.
        const int before = answered;
        QVERIFY(before >= AnsweredBeforeBackup);

        QTemporaryDir dir;
        const auto copy = dir.filePath(u"backup.sqlite"_s);
        // Run as a separate process against the live server's data directory.
        const auto backup
            = runServerCommand({ u"backup"_s, u"--to"_s, copy, u"--data-dir"_s, server.dataDir() });
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.said));
        QCOMPARE(integrityOf(copy), u"ok"_s);
        const auto kept = single(copy, "SELECT COUNT(*) FROM submissions");
        // Everything answered before the backup began must be in the copy.
        QVERIFY2(kept >= before, qPrintable(u"%1 kept, %2 answered"_s.arg(kept).arg(before)));
        // The summed counts must equal the submission rows, so both tables were copied at one
        // consistent point.
        QCOMPARE(single(copy, "SELECT SUM(count) FROM price_counts"), kept);
        // No ".partial" file may be left next to the copy.
        QVERIFY(!QFile::exists(copy + u".partial"_s));

        // Not while the server holds its folder.
        const auto refused = runServerCommand(
            { u"restore"_s, u"--from"_s, copy, u"--data-dir"_s, server.dataDir() });
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.said.contains(u"in use by another tollvane-server"_s),
            qPrintable(refused.said));
        // The burst stops before the server does, so no submission races the shutdown.
        endBurst();
        QCOMPARE(server.terminate(), 0);

        // A second file for the direct server, which leaves copy untouched for the restore.
        QVERIFY(QFile::copy(copy, dir.filePath(u"direct.sqlite"_s)));
        ServerProcess direct({ u"--database"_s, u"sqlite:"_s + dir.filePath(u"direct.sqlite"_s) });
        QVERIFY2(direct.start(), qPrintable(direct.log()));
        // Constructed but not started, so restore fills its data directory before the server opens
        // it.
        ServerProcess restored;
        const auto restore = runServerCommand(
            { u"restore"_s, u"--from"_s, copy, u"--data-dir"_s, restored.dataDir() });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.said));
        QVERIFY2(restored.start(), qPrintable(restored.log()));
        const auto figures = ServerClient(restored.port()).get("/api/results.json").body;
        // The restored figures show the backup's count and match the direct server byte for byte.
        QVERIFY(figures.contains("\"count\":" + QByteArray::number(kept) + ","));
        QCOMPARE(figures, ServerClient(direct.port()).get("/api/results.json").body);
    }

    void restoreRefuses_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("message");

        // An empty sql stands for a plain file of 4096 'x' bytes.
        QTest::newRow("not a database") << QByteArray() << u"is not a Tollvane database"_s;
        QTest::newRow("another program's database")
            << QByteArray("CREATE TABLE notes (text TEXT);") << u"is not a Tollvane database"_s;
        // Carries the tables with a version above any the server knows.
        QTest::newRow("a schema newer than the server's") << QByteArray(
            "CREATE TABLE submissions (id INTEGER PRIMARY KEY);"
            "CREATE TABLE price_counts (state TEXT);"
            "CREATE TABLE schema_version (version INTEGER NOT NULL);"
            "INSERT INTO schema_version VALUES (99);") << u"has schema version 99"_s;
    }

    void restoreRefuses()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const auto file = dir.filePath(u"offered.sqlite"_s);
        if (sql.isEmpty()) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(4096, 'x'));
        } else {
            // Executing into a path that does not exist yet creates a new SQLite file.
            Tollvane::Server::SqliteDatabase(pathOf(file)).exec(sql.toStdString());
        }
        const auto data = dir.filePath(u"data"_s);
        const auto refused
            = runServerCommand({ u"restore"_s, u"--from"_s, file, u"--data-dir"_s, data });
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.said.contains(message), qPrintable(refused.said));
        // A refused restore leaves no database in the target directory.
        QVERIFY(!QFile::exists(data + u"/tollvane.sqlite"_s));
    }

    void unknownLogFormatIsRefused()
    {
        // startRefused reports the exit code and error text of a server that refuses to start.
        const auto refusal = ServerProcess::startRefused({ u"--log-format"_s, u"xml"_s });
        QCOMPARE(refusal.exitCode, 1);
        QVERIFY2(refusal.error.contains(QStringLiteral("--log-format wants text or json")),
            qPrintable(refusal.error));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerOperations);
} // namespace ServerOperationsTests

#include "tst_server_operations.moc"
