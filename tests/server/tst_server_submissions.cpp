// The submission address against the real server: what a GET shows, what a
// confirmed POST stores, and everything that is refused.
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtTest>

namespace ServerSubmissionsTests {

namespace {
enum class Token { None, Valid, Forged, Expired, OtherPrice, Malformed };
constexpr qint64 TwoHours = 2 * 60 * 60;
const QByteArray TokenPlaceholder = "%TOKEN%";
} // namespace

class TestServerSubmissions : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server { { QStringLiteral("--rate-limit"), QStringLiteral("0") } };

    qint64 storedCount() const
    {
        const auto json = ServerClient(m_server.port()).get("/api/results.json").body;
        return QJsonDocument::fromJson(json)
            .object()[QStringLiteral("country")]
            .toObject()[QStringLiteral("count")]
            .toInteger(-1);
    }

    QByteArray secret() const
    {
        QFile file(m_server.dataDir() + QStringLiteral("/secret.key"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A well-made token signed with the server's own key an hour too early.
    QByteArray expiredToken(const QByteArray &cents, const QByteArray &state) const
    {
        const auto issued = QByteArray::number(QDateTime::currentSecsSinceEpoch() - TwoHours);
        const auto nonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                               .rightJustified(32, '0');
        const auto mac = QMessageAuthenticationCode::hash(
            cents + '|' + state + '|' + issued + '|' + nonce, secret(), QCryptographicHash::Sha256);
        return issued + '.' + nonce + '.' + mac.toHex();
    }

    QByteArray tokenOf(Token kind) const
    {
        const ServerClient client(m_server.port());
        switch (kind) {
        case Token::None:
            return {};
        case Token::Valid:
            return client.token("2.37", "New%20York");
        case Token::Forged: {
            auto token = client.token("2.37", "New%20York");
            token.back() = token.back() == '0' ? '1' : '0';
            return token;
        }
        case Token::Expired:
            return expiredToken("237", "New York");
        case Token::OtherPrice:
            return client.token("2.38", "New%20York");
        case Token::Malformed:
            return "not-a-token";
        }
        return {};
    }

    static QString visibleText(const QByteArray &html)
    {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        return QString::fromUtf8(html).remove(tags).replace(
            QStringLiteral("&quot;"), QStringLiteral("\""));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.log())); }

    // One row per kind of request. For a 303, "text" is the Location header;
    // otherwise it is part of the page's visible text.
    void submission_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Token>("token");
        QTest::addColumn<bool>("sentTwice");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");

        const QByteArray program = ServerClient::Program;
        const auto get = [&](const char *name, const QByteArray &query, int status,
                             const char *text) {
            QTest::newRow(name) << QByteArray("GET") << program + query << QByteArray()
                                << Token::None << false << status << QString::fromUtf8(text) << 0;
        };
        get("space as %20", "?price=2.37&state=New%20York", 200, "Submit $2.37 for New York?");
        get("space as +", "?price=2.37&state=New+York", 200, "Submit $2.37 for New York?");
        get("lowest price", "?price=1.00&state=Alabama", 200, "Submit $1.00 for Alabama?");
        get("highest price", "?price=3.00&state=NON-US", 200, "Submit $3.00 for NON-US?");
        get("encoded letter", "?price=2.00&state=%4Fhi%6f", 200, "Submit $2.00 for Ohio?");
        get("below the range", "?price=0.99&state=Ohio", 400, "The price \"0.99\" is not a price");
        get("above the range", "?price=3.01&state=Ohio", 400, "The price \"3.01\" is not a price");
        get("one decimal", "?price=2.5&state=Ohio", 400, "The price \"2.5\" is not a price");
        get("exponent", "?price=1e0&state=Ohio", 400, "The price \"1e0\" is not a price");
        get("leading space", "?price=+2.37&state=Ohio", 400, "The price \" 2.37\" is not a price");
        get("empty price", "?price=&state=Ohio", 400, "The price \"\" is not a price");
        get("unknown state", "?price=2.37&state=Narnia", 400,
            "The state \"Narnia\" is not one of the entries");
        get("state in lower case", "?price=2.37&state=new%20york", 400,
            "The state \"new york\" is not one of");
        get("state with a trailing space", "?price=2.37&state=Ohio%20", 400,
            "The state \"Ohio \" is not one of");
        get("control character", "?price=2.37&state=Ohio%00", 400,
            "The state \"Ohio?\" is not one of");
        get("missing price", "?state=Ohio", 400, "The parameter \"price\" is missing.");
        get("missing state", "?price=2.37", 400, "The parameter \"state\" is missing.");
        get("repeated price", "?price=2.37&price=2.38&state=Ohio", 400,
            "The parameter \"price\" is given more than once.");
        get("extra parameter", "?price=2.37&state=Ohio&x=1", 400, "Unknown parameter \"x\"");
        get("token on a GET", "?price=2.37&state=Ohio&token=1.2.3", 400,
            "Unknown parameter \"token\"");
        get("empty query", "?", 400, "There is an empty parameter");
        get("parameter without value", "?price&state=Ohio", 400, "A parameter has no \"=\"");
        get("malformed encoding", "?price=2.37&state=New%2York", 400, "malformed %-encoding");
        get("truncated encoding", "?price=2.37&state=Ohio%2", 400, "malformed %-encoding");
        get("over-long state", "?price=2.37&state=" + QByteArray(300, 'A'), 400,
            "The value of \"state\" is longer than 64 characters.");
        get("over-long query", "?price=2.37&state=" + QByteArray(1500, 'A'), 400,
            "The parameters are longer than 1024 characters.");

        const QByteArray form = "price=2.37&state=New+York&token=" + TokenPlaceholder;
        const auto post = [&](const char *name, const QByteArray &target, const QByteArray &body,
                              Token token, bool twice, int status, const char *text, int stored) {
            QTest::newRow(name) << QByteArray("POST") << target << body << token << twice << status
                                << QString::fromUtf8(text) << stored;
        };
        post("confirmed", program, form, Token::Valid, false, 303,
            "/cgi-bin/vexo/vexo.exe?thanks=NY-237#thanks", 1);
        post("replayed", program, form, Token::Valid, true, 303,
            "/cgi-bin/vexo/vexo.exe?thanks=NY-237#thanks", 1);
        post("token missing", program, "price=2.37&state=New+York", Token::None, false, 400,
            "The parameter \"token\" is missing.", 0);
        post("token forged", program, form, Token::Forged, false, 403,
            "was not issued by this server", 0);
        post("token expired", program, form, Token::Expired, false, 403, "has expired", 0);
        post("token of another price", program, form, Token::OtherPrice, false, 403,
            "was not issued by this server", 0);
        post("token malformed", program, form, Token::Malformed, false, 403,
            "was not issued by this server", 0);
        post("price changed in the form", program,
            "price=2.99&state=New+York&token=" + TokenPlaceholder, Token::Valid, false, 403,
            "was not issued by this server", 0);
        post("invalid price in the form", program,
            "price=9.99&state=New+York&token=" + TokenPlaceholder, Token::Valid, false, 400,
            "The price \"9.99\" is not a price", 0);
        post("posted with a query", program + "?price=2.37&state=Ohio", form, Token::Valid, false,
            400, "posted to the address without a query", 0);
        post("posted elsewhere", "/redir/vexo.htm", form, Token::Valid, false, 405,
            "only these methods: GET, HEAD.", 0);

        QTest::newRow("PUT") << QByteArray("PUT") << program << QByteArray() << Token::None << false
                             << 405 << QStringLiteral("only these methods: GET, HEAD, POST.") << 0;
        QTest::newRow("DELETE of the export")
            << QByteArray("DELETE") << QByteArray("/api/results.csv") << QByteArray() << Token::None
            << false << 405 << QStringLiteral("only these methods: GET, HEAD.") << 0;
        QTest::newRow("unknown path")
            << QByteArray("GET") << QByteArray("/cgi-bin/other.exe") << QByteArray() << Token::None
            << false << 404 << QStringLiteral("There is no page at this address.") << 0;
    }

    void submission()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(Token, token);
        QFETCH(bool, sentTwice);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, stored);

        const ServerClient client(m_server.port());
        const auto before = storedCount();
        body.replace(TokenPlaceholder, tokenOf(token));
        HttpReply reply = client.request(method, target, body);
        if (sentTwice) {
            QCOMPARE(reply.status, status);
            reply = client.request(method, target, body);
        }

        QCOMPARE(reply.status, status);
        if (status == 303) {
            QCOMPARE(QString::fromLatin1(reply.header("Location")), text);
        } else {
            QVERIFY2(visibleText(reply.body).contains(text), reply.body.constData());
            QVERIFY(reply.header("Content-Type").startsWith("text/html; charset=utf-8"));
        }
        if (status == 405) {
            QVERIFY(text.contains(QString::fromLatin1(reply.header("Allow"))));
        }
        QVERIFY(!reply.header("Content-Security-Policy").isEmpty());
        QCOMPARE(storedCount() - before, stored);
    }

    // Each client has its own allowance; X-Forwarded-For names the client
    // only when the connection comes from a trusted proxy.
    void rateLimit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<QByteArray>>("forwardedFor");
        QTest::addColumn<QList<int>>("statuses");

        const QStringList limitOne { QStringLiteral("--rate-limit"), QStringLiteral("1") };
        QTest::newRow("second from the same client")
            << limitOne << QList<QByteArray> { {}, {} } << QList<int> { 303, 429 };
        QTest::newRow("forwarded addresses believed from a trusted proxy")
            << limitOne
                + QStringList { QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.1") }
            << QList<QByteArray> { "10.0.0.1", "10.0.0.2", "10.0.0.9, 10.0.0.1" }
            << QList<int> { 303, 303, 429 };
        QTest::newRow("forwarded addresses ignored from anyone else")
            << limitOne << QList<QByteArray> { "10.0.0.1", "10.0.0.2" } << QList<int> { 303, 429 };
        QTest::newRow("no limit") << QStringList { QStringLiteral("--rate-limit"),
            QStringLiteral("0") } << QList<QByteArray> { {}, {}, {} }
                                  << QList<int> { 303, 303, 303 };
    }

    void rateLimit()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<QByteArray>, forwardedFor);
        QFETCH(QList<int>, statuses);

        ServerProcess server(arguments);
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            const auto header = forwardedFor[i].isEmpty()
                ? QByteArray()
                : "X-Forwarded-For: " + forwardedFor[i] + "\r\n";
            const auto reply = client.submit("2.37", "Ohio", header);
            QCOMPARE(reply.status, statuses[i]);
            if (reply.status == 429) {
                const int wait = reply.header("Retry-After").toInt();
                QVERIFY(wait >= 1 && wait <= 60);
                QVERIFY(visibleText(reply.body).contains(QStringLiteral("at most 1 a minute")));
            }
        }
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerSubmissions);
} // namespace ServerSubmissionsTests

#include "tst_server_submissions.moc"
