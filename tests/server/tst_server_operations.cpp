// Running the real server as an operator does: its log as JSON lines.
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

namespace ServerOperationsTests {

using namespace Qt::StringLiterals;

namespace {
constexpr int WaitMs = 10000;
const QByteArray OddTarget = "/say\"hi\\there?x=\xc3\xa9";

// What one scripted run of a server logging JSON wrote: each line parsed,
// and whether every line was one JSON object.
struct JsonRun
{
    QList<QJsonObject> lines;
    bool allObjects = true;
    QString log;
};

// A run with a request answered and an odd one on a connection held open,
// a connection refused over the per-client cap meanwhile, then a stop on
// SIGTERM.
JsonRun scriptedJsonRun()
{
    JsonRun run;
    ServerProcess server({ QStringLiteral("--log-format"), QStringLiteral("json"),
        QStringLiteral("--max-client-connections"), QStringLiteral("1") });
    if (!server.start())
        return run;
    QTcpSocket held;
    held.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    held.waitForConnected(WaitMs);
    held.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Answered, so counted before the second connection comes.
    held.waitForReadyRead(WaitMs);
    ServerClient(server.port()).get("/healthz");
    held.write("GET " + OddTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    while (held.state() == QAbstractSocket::ConnectedState && held.waitForReadyRead(WaitMs))
        held.readAll();
    server.terminate();
    run.log = server.log();
    for (const auto &line : run.log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(line.toUtf8(), &error);
        run.allObjects
            = run.allObjects && error.error == QJsonParseError::NoError && document.isObject();
        run.lines << document.object();
    }
    return run;
}

const JsonRun &jsonRun()
{
    static const JsonRun run = scriptedJsonRun();
    return run;
}

// The first line whose fields include every one of wanted.
std::optional<QJsonObject> lineWith(const QJsonObject &wanted)
{
    for (const auto &line : jsonRun().lines) {
        bool matches = true;
        for (auto field = wanted.begin(); field != wanted.end(); ++field)
            matches = matches && line.value(field.key()) == field.value();
        if (matches)
            return line;
    }
    return std::nullopt;
}
} // namespace

class TestServerOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonLogLines_data()
    {
        QTest::addColumn<QJsonObject>("wanted");
        QTest::addColumn<QStringList>("fields");

        const QStringList request { u"time"_s, u"level"_s, u"event"_s, u"method"_s, u"target"_s,
            u"route"_s, u"status"_s, u"bytes"_s, u"duration_ms"_s };
        QTest::newRow("a request") << QJsonObject { { u"event"_s, u"request"_s },
            { u"method"_s, u"GET"_s }, { u"route"_s, u"/healthz"_s },
            { u"target"_s, u"/healthz"_s }, { u"status"_s, 200 }, { u"bytes"_s, 3 } }
                                   << request;
        QTest::newRow("an odd target, escaped") << QJsonObject { { u"event"_s, u"request"_s },
            { u"route"_s, u"other"_s }, { u"target"_s, u"/say\"hi\\there?x=??"_s },
            { u"status"_s, 404 } } << request;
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
        QCOMPARE(line->keys().size(), fields.size());
        for (const auto &field : fields)
            QVERIFY2(line->contains(field), qPrintable(field));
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
        QCOMPARE(requests, 3);
        QCOMPARE(run.log.count(QStringLiteral("127.0.0.1")), 1);
    }

    void unknownLogFormatIsRefused()
    {
        const auto refusal = ServerProcess::startRefused({ u"--log-format"_s, u"xml"_s });
        QCOMPARE(refusal.exitCode, 1);
        QVERIFY2(refusal.error.contains(QStringLiteral("--log-format wants text or json")),
            qPrintable(refusal.error));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerOperations);
} // namespace ServerOperationsTests

#include "tst_server_operations.moc"
