// The results page, its exports and the other pages, against the real
// server holding a small fixture whose figures are known.
#include "common/version.h"
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <optional>
#include <thread>
#include <vector>
#include <zlib.h>

namespace ServerResultsTests {

namespace {
// name -> count, median, mean, lowest, highest (numbers as text; empty when
// there is none) and the last time in ISO form.
using Figures = QMap<QString, QStringList>;

// Prices are compared as text with three decimals so the page, the JSON and the CSV agree whatever
// form each uses. For example, 2.1 becomes "2.100" and 2.005 stays "2.005".
QString number(double value)
{
    return QString::number(value, 'f', 3);
}

// The text a gzip body holds, or nothing when it is not whole gzip.
std::optional<QByteArray> gunzip(const QByteArray &compressed)
{
    // Window bits of 15 plus 16 make zlib accept only a gzip wrapper, so a raw deflate or zlib
    // body fails here and gives nullopt.
    constexpr int GzipOnly = 15 + 16;
    constexpr qsizetype Piece = 64 * 1024;
    z_stream stream {};
    if (inflateInit2(&stream, GzipOnly) != Z_OK)
        return std::nullopt;
    // zlib's input pointer is not const, but inflate only reads through it, so casting away const
    // leaves the QByteArray untouched.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray text;
    int result = Z_OK;
    // Each pass inflates into a fresh 64 KiB piece and appends only the bytes written, which is
    // the piece size minus avail_out. The loop stops at Z_STREAM_END, at an error, or at
    // Z_BUF_ERROR when the input runs out before the stream ends.
    while (result == Z_OK) {
        QByteArray piece(Piece, Qt::Uninitialized);
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = static_cast<uInt>(piece.size());
        result = inflate(&stream, Z_NO_FLUSH);
        text += piece.left(piece.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    // The body counts as whole only if the stream reached its end and used every input byte. A
    // truncated body and bytes trailing the gzip member both return nullopt.
    if (result != Z_STREAM_END || stream.avail_in != 0)
        return std::nullopt;
    return text;
}

// Strips the dollar sign from a table cell and normalises the rest through number(). The em dash
// the table shows for a missing figure becomes an empty string, matching a JSON null and an empty
// CSV field. For example, "$2.005" gives "2.005".
QString priceText(QString cell)
{
    cell.remove(QLatin1Char('$'));
    return cell == QStringLiteral("—") ? QString() : number(cell.toDouble());
}
} // namespace

class TestServerResults : public QObject
{
    Q_OBJECT

private:
    // The shared server is started once in initTestCase and holds the seven-price fixture for
    // every slot that uses it. The slots that must change or count figures from scratch start
    // their own ServerProcess instead.
    ServerProcess m_server { { QStringLiteral("--rate-limit"), QStringLiteral("0") } };

    // Uses a new client for each request and keeps only the body, dropping the status and headers.
    QByteArray get(const QByteArray &target) const
    {
        return ServerClient(m_server.port()).get(target).body;
    }

    // Turns the results table into Figures. Each row with an id attribute and exactly seven cells
    // becomes one entry: the count, four prices through priceText, and the time taken from the
    // seventh cell's datetime attribute. Because '.' does not cross newlines in these patterns,
    // each row must sit on one line to be found.
    static Figures fromPage(const QByteArray &html)
    {
        static const QRegularExpression row(QStringLiteral("<tr id=\"[^\"]+\"[^>]*>(.*?)</tr>"));
        static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
        static const QRegularExpression time(QStringLiteral("datetime=\"([^\"]+)\""));
        Figures figures;
        for (const auto &match : row.globalMatch(QString::fromUtf8(html))) {
            QStringList cells;
            for (const auto &cellMatch : cell.globalMatch(match.captured(1)))
                cells << cellMatch.captured(1);
            // Rows with any other number of cells, such as header rows, are skipped rather than
            // misread.
            if (cells.size() != 7)
                continue;
            // A state's name links to its page.
            static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
            // The first cell may hold a link, so tags are stripped from the key. For example, <a
            // href="?show=NY">New York</a> becomes "New York".
            figures[cells[0].remove(tag)]
                = QStringList { cells[1], priceText(cells[2]), priceText(cells[3]),
                      priceText(cells[4]), priceText(cells[5]), time.match(cells[6]).captured(1) };
        }
        return figures;
    }

    static QStringList fromJsonObject(const QJsonObject &object)
    {
        const auto price = [&](const char *key) {
            const auto value = object[QLatin1String(key)];
            return value.isNull() ? QString() : number(value.toDouble());
        };
        return { QString::number(object[QStringLiteral("count")].toInteger()), price("median"),
            price("mean"), price("lowest"), price("highest"),
            object[QStringLiteral("last")].toString() };
    }

    // Keys each element of "states" by its "state" field and stores the "country" object under
    // "All", the name the page uses. Input that does not parse still yields an "All" entry with
    // count "0".
    static Figures fromJson(const QByteArray &json)
    {
        const auto document = QJsonDocument::fromJson(json).object();
        Figures figures;
        for (const auto &state : document[QStringLiteral("states")].toArray())
            figures[state[QStringLiteral("state")].toString()] = fromJsonObject(state.toObject());
        figures[QStringLiteral("All")]
            = fromJsonObject(document[QStringLiteral("country")].toObject());
        return figures;
    }

    // Skips the first CRLF-separated line as the header and splits the rest on commas with no
    // quote handling. Lines without exactly seven fields are dropped. The country row must be
    // named "All" for exportsAgreeWithThePage's equality with fromJson to hold.
    static Figures fromCsv(const QByteArray &csv)
    {
        Figures figures;
        const auto lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto cells = lines[i].split(QLatin1Char(','));
            if (cells.size() != 7)
                continue;
            const auto price = [&](int column) {
                return cells[column].isEmpty() ? QString() : number(cells[column].toDouble());
            };
            figures[cells[0]]
                = QStringList { cells[1], price(2), price(3), price(4), price(5), cells[6] };
        }
        return figures;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the server fails to start, its log becomes the failure message.
        QVERIFY2(m_server.start(), qPrintable(m_server.log()));
        const ServerClient client(m_server.port());
        // "New+York" and "New%20York" are two form encodings of the same name. Both must count
        // toward New York's three submissions, as figures_data expects.
        const QList<QPair<QByteArray, QByteArray>> fixture {
            { "2.00", "New+York" },
            { "2.10", "New%20York" },
            { "2.50", "New+York" },
            { "1.00", "Ohio" },
            { "3.00", "Ohio" },
            { "2.00", "Texas" },
            { "2.01", "Texas" },
        };
        // Each submission must be answered with a 303 redirect; any other status fails the whole
        // test case.
        for (const auto &[price, state] : fixture)
            QCOMPARE(client.submit(price, state).status, 303);
    }

    void figures_data()
    {
        QTest::addColumn<QString>("state");
        // count|median|mean|lowest|highest
        QTest::addColumn<QString>("figures");

        // New York holds 2.00, 2.10 and 2.50, so the median is the middle value, 2.10, and the
        // mean is 6.60 / 3 = 2.200.
        QTest::newRow("odd count")
            << QStringLiteral("New York") << QStringLiteral("3|2.100|2.200|2.000|2.500");
        // Ohio holds 1.00 and 3.00, so the median is their average, 2.000, and the mean is the
        // same.
        QTest::newRow("even count, whole-cent median")
            << QStringLiteral("Ohio") << QStringLiteral("2|2.000|2.000|1.000|3.000");
        // Texas holds 2.00 and 2.01, so the median (2.00 + 2.01) / 2 = 2.005 keeps its half cent.
        QTest::newRow("even count, half-cent median")
            << QStringLiteral("Texas") << QStringLiteral("2|2.005|2.005|2.000|2.010");
        // Sorted, all seven prices are 1.00, 2.00, 2.00, 2.01, 2.10, 2.50 and 3.00. The fourth,
        // 2.01, is the median, and 14.61 / 7 = 2.0871 rounds to 2.087.
        QTest::newRow("whole country")
            << QStringLiteral("All") << QStringLiteral("7|2.010|2.087|1.000|3.000");
        // "0||||" splits into "0" followed by four empty prices.
        QTest::newRow("no submissions") << QStringLiteral("Alabama") << QStringLiteral("0||||");
    }

    void figures()
    {
        QFETCH(QString, state);
        QFETCH(QString, figures);
        // Only the count and four prices are listed, so the comparisons below take the first five
        // fields and check the time separately.
        const auto expected = figures.split(QLatin1Char('|'));
        const auto html = get(ServerClient::Program);
        const auto page = fromPage(html);
        // A state with no submissions has no table row. It must appear in the plain-text list that
        // "[^<]*" captures up to the first tag.
        if (expected[0] == QStringLiteral("0")) {
            // A state without submissions is only named, under the table.
            QVERIFY(!page.contains(state));
            static const QRegularExpression none(
                QStringLiteral("No submissions yet from: ([^<]*)\\."));
            QVERIFY(none.match(QString::fromUtf8(html))
                        .captured(1)
                        .split(QStringLiteral(", "))
                        .contains(state));
            // The JSON still lists such a state, with count 0 and null prices, which
            // fromJsonObject turns into empty fields.
            QCOMPARE(fromJson(get("/api/results.json"))[state].mid(0, 5), expected);
            return;
        }
        QVERIFY(page.contains(state));
        QCOMPARE(page[state].mid(0, 5), expected);
        // The sixth field is the time from the datetime attribute; only its presence is checked
        // because its value depends on when the fixture ran.
        QVERIFY(!page[state][5].isEmpty());
    }

    void exportsAgreeWithThePage()
    {
        const auto page = fromPage(get(ServerClient::Program));
        // The page's table holds only the three states with submissions plus the "All" row.
        QCOMPARE(page.size(), 4); // the three states with submissions and the whole country
        const auto json = fromJson(get("/api/results.json"));
        QCOMPARE(json.size(), 52); // the 51 entries and the whole country
        // The CSV must parse to exactly the JSON's map, times included.
        QCOMPARE(fromCsv(get("/api/results.csv")), json);
        // Every entry with submissions must match the page in all six fields; every entry with
        // count 0 must be absent from the table.
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            if (entry.value().first() == QStringLiteral("0"))
                QVERIFY(!page.contains(entry.key()));
            else
                QCOMPARE(page.value(entry.key()), entry.value());
        }
    }

    void pageShowsTheNewestFirstAndHalfCents()
    {
        const auto page = QString::fromUtf8(get(ServerClient::Program));
        // Texas's 2.01 was submitted after its 2.00, so in the list of recent prices it must come
        // first.
        const auto newest = page.indexOf(QStringLiteral("<li>$2.01 in Texas"));
        const auto older = page.indexOf(QStringLiteral("<li>$2.00 in Texas"));
        // Requiring newest > 0 also rejects -1, the result when a price is not found at all.
        QVERIFY(newest > 0 && older > newest);
        // Texas's half-cent median from figures_data, shown with three decimals.
        QVERIFY(page.contains(QStringLiteral("<td>$2.005</td>")));
        QVERIFY(page.contains(QStringLiteral("<svg class=\"chart\"")));
    }

    // Every chart scales to the screen from its viewBox and has a text
    // alternative; the map and the table link each state to its page.
    void chartsScaleAndSayWhatTheyShow()
    {
        const auto page = QString::fromUtf8(get(ServerClient::Program));
        // The attributes must appear in this order: a viewBox from the origin with whole-number
        // sizes, a role, and an aria-label of at least ten characters.
        static const QRegularExpression svg(QStringLiteral("<svg class=\"(chart|map)\" "
                                                           "viewBox=\"0 0 \\d+ \\d+\" "
                                                           "role=\"(img|group)\" "
                                                           "aria-label=\"[^\"]{10,}\""));
        // Four svg elements exist and all four must match, so no chart or map goes without a
        // viewBox and a label.
        QCOMPARE(page.count(QStringLiteral("<svg")), 4);
        int described = 0;
        for (auto matches = svg.globalMatch(page); matches.hasNext(); matches.next())
            ++described;
        QCOMPARE(described, 4);
        // The prices 2.00, 2.00 and 2.01 fall in this range, giving 3. The price 2.10 belongs to
        // the next range.
        QVERIFY(page.contains(QStringLiteral("<li>$2.00 to $2.09: 3</li>")));
        // The map tile links to the state's page and carries New York's median of 2.10 with two
        // decimals.
        QVERIFY(page.contains(QStringLiteral("<a href=\"?show=NY\" aria-label=\"NY $2.10, "
                                             "New York, median price\">")));
        QVERIFY(page.contains(QStringLiteral("<td><a href=\"?show=NY\">New York</a></td>")));
        const auto css = QString::fromUtf8(get("/static/site.css"));
        // The stylesheet must make charts fill their container's width and set no minimum width
        // anywhere.
        QVERIFY(css.contains(QStringLiteral(".chart { display: block; width: 100%;")));
        QVERIFY(!css.contains(QStringLiteral("min-width")));
    }

    void headers_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("cacheControl");

        // Answers carrying figures must be revalidated (no-cache); fixed files may be cached
        // publicly.
        QTest::newRow("results") << QByteArray(ServerClient::Program) << 200
                                 << QByteArray("text/html; charset=utf-8")
                                 << QByteArray("no-cache");
        QTest::newRow("json") << QByteArray("/api/results.json") << 200
                              << QByteArray("application/json; charset=utf-8")
                              << QByteArray("no-cache");
        QTest::newRow("csv") << QByteArray("/api/results.csv") << 200
                             << QByteArray("text/csv; charset=utf-8") << QByteArray("no-cache");
        QTest::newRow("website") << QByteArray("/redir/vexo.htm") << 200
                                 << QByteArray("text/html; charset=utf-8")
                                 << QByteArray("public, max-age=300");
        QTest::newRow("stylesheet")
            << QByteArray("/static/site.css") << 200 << QByteArray("text/css; charset=utf-8")
            << QByteArray("public, max-age=86400");
        QTest::newRow("robots") << QByteArray("/robots.txt") << 200
                                << QByteArray("text/plain; charset=utf-8")
                                << QByteArray("public, max-age=86400");
        // The health check, the confirmation and the 404 are never stored (no-store).
        QTest::newRow("health") << QByteArray("/healthz") << 200
                                << QByteArray("text/plain; charset=utf-8")
                                << QByteArray("no-store");
        QTest::newRow("confirmation")
            << QByteArray(ServerClient::Program) + "?price=2.37&state=Ohio" << 200
            << QByteArray("text/html; charset=utf-8") << QByteArray("no-store");
        QTest::newRow("not found")
            << QByteArray("/favicon.ico") << 404 << QByteArray("text/html; charset=utf-8")
            << QByteArray("no-store");
    }

    void headers()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, cacheControl);

        // Besides the row's own values, every answer checked here, the 404 included, must carry
        // the same security headers.
        const auto reply = ServerClient(m_server.port()).get(target);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Content-Type"), contentType);
        QCOMPARE(reply.header("Cache-Control"), cacheControl);
        const auto policy = reply.header("Content-Security-Policy");
        QVERIFY(policy.startsWith("default-src 'none';"));
        QVERIFY(policy.contains("frame-ancestors 'none'"));
        // Rejecting any mention of "script" rules out script-src and similar directives. Rejecting
        // "unsafe" rules out the unsafe-* keywords.
        QVERIFY(!policy.contains("script") && !policy.contains("unsafe"));
        QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(reply.header("Referrer-Policy"), QByteArray("same-origin"));
        QCOMPARE(reply.header("X-Frame-Options"), QByteArray("DENY"));
        // The declared Content-Length must equal the bytes actually received.
        QCOMPARE(reply.header("Content-Length").toLongLong(), reply.body.size());
        QVERIFY(!reply.body.contains("<script"));
    }

    // The text answers come compressed to a client that takes gzip, and
    // hold the same text.
    void compressedWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("target");
        // These are the same text answers checked in headers, plus the state page and the
        // thank-you view.
        QTest::newRow("results") << QByteArray(ServerClient::Program);
        QTest::newRow("json") << QByteArray("/api/results.json");
        QTest::newRow("csv") << QByteArray("/api/results.csv");
        QTest::newRow("website") << QByteArray("/redir/vexo.htm");
        QTest::newRow("stylesheet") << QByteArray("/static/site.css");
        QTest::newRow("a state's page") << QByteArray(ServerClient::Program) + "?show=NY";
        // NY-210 names New York's 2.10, a price the fixture holds, so this view is the thank-you
        // page.
        QTest::newRow("thank-you view") << QByteArray(ServerClient::Program) + "?thanks=NY-210";
    }

    // What a results query shows: a state's page, the thank-you view of a
    // price the figures hold, and the results page for anything else, what
    // the query held never in it.
    void views_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("shown");
        // Each row gives a query and a text its page must contain.
        QTest::newRow("a state") << QByteArray("show=NY")
                                 << QStringLiteral("<h1>Gas prices in New York</h1>");
        QTest::newRow("the state's tile marked on its page")
            << QByteArray("show=NY")
            << QStringLiteral(
                   "aria-label=\"NY $2.10, New York, median price\" aria-current=\"page\"");
        QTest::newRow("outside the US")
            << QByteArray("show=NON-US") << QStringLiteral("<h1>Gas prices outside the US</h1>");
        // Ohio's median is 2.00, so 1.00 sits 1.00 below it. The apostrophe arrives escaped as
        // &#39;.
        QTest::newRow("thanks") << QByteArray(
            "thanks=OH-100") << QStringLiteral("$1.00 is $1.00 below Ohio&#39;s median of $2.00");
        // New York holds no 2.99, so the query falls back to the results page.
        QTest::newRow("a price the figures do not hold")
            << QByteArray("thanks=NY-299") << QStringLiteral("<h1>Gas prices by state</h1>");
        // %3Cscript%3E decodes to a script tag. The page falls back to the results, and neither
        // the raw nor the encoded form may appear.
        QTest::newRow("markup") << QByteArray("thanks=%3Cscript%3E-237")
                                << QStringLiteral("<h1>Gas prices by state</h1>");
        QTest::newRow("an unknown state")
            << QByteArray("show=ZZ") << QStringLiteral("<h1>Gas prices by state</h1>");
    }

    void views()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, shown);
        const auto reply = ServerClient(m_server.port()).get(ServerClient::Program + ("?" + query));
        QCOMPARE(reply.status, 200);
        const auto page = QString::fromUtf8(reply.body);
        QVERIFY2(page.contains(shown), qPrintable(page));
        // The thank-you block (id="thanks") must appear exactly for the thanks=OH row. NY-299 and
        // the markup row fall back without it.
        QCOMPARE(page.contains(QStringLiteral("id=\"thanks\"")), query.startsWith("thanks=OH"));
        QVERIFY(!page.contains(QStringLiteral("<script")));
        QVERIFY(!page.contains(QStringLiteral("%3Cscript")));
        QVERIFY(!reply.header("Content-Security-Policy").isEmpty());
    }

    void compressedWhenAsked()
    {
        QFETCH(QByteArray, target);
        const ServerClient client(m_server.port());
        const auto plain = client.get(target);
        // Without Accept-Encoding the body is sent uncompressed, but Vary still names
        // Accept-Encoding so caches keep the two forms apart.
        QCOMPARE(plain.header("Content-Encoding"), QByteArray());
        QCOMPARE(plain.header("Vary"), QByteArray("Accept-Encoding"));
        // The extra header is passed as a raw line ending in CRLF. With "br, gzip" offered, the
        // server must choose gzip.
        const auto compressed = client.get(target, "Accept-Encoding: br, gzip\r\n");
        QCOMPARE(compressed.status, 200);
        QCOMPARE(compressed.header("Content-Encoding"), QByteArray("gzip"));
        QCOMPARE(compressed.header("Vary"), QByteArray("Accept-Encoding"));
        QCOMPARE(compressed.header("Content-Length").toLongLong(), compressed.body.size());
        QVERIFY(compressed.body.size() < plain.body.size());
        const auto text = gunzip(compressed.body);
        QVERIFY(text.has_value());
        // The decompressed body must equal the plain one byte for byte, so the answer must not
        // change between the two requests.
        QCOMPARE(*text, plain.body);
    }

    void headAnswersWithoutABody()
    {
        const ServerClient client(m_server.port());
        const auto full = client.get(ServerClient::Program);
        const auto head = client.request("HEAD", ServerClient::Program);
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        // HEAD must announce the length a GET would return while sending no body.
        QCOMPARE(head.header("Content-Length").toLongLong(), full.body.size());
    }

    void entityTagFollowsTheFigures()
    {
        // A fresh server is used so the extra submission below leaves the shared fixture
        // untouched. Its Ohio count starts at 0, which makes the count 1 after one submission.
        ServerProcess server { { QStringLiteral("--rate-limit"), QStringLiteral("0") } };
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        const auto first = client.get("/api/results.csv");
        const auto tag = first.header("ETag");
        QVERIFY(!tag.isEmpty());

        // Sending back the current ETag gets 304 with an empty body.
        const auto unchanged = client.get("/api/results.csv", "If-None-Match: " + tag + "\r\n");
        QCOMPARE(unchanged.status, 304);
        QVERIFY(unchanged.body.isEmpty());

        QCOMPARE(client.submit("2.37", "Ohio").status, 303);
        // After the submission the old tag no longer matches, so the full CSV comes back with a
        // new tag.
        const auto changed = client.get("/api/results.csv", "If-None-Match: " + tag + "\r\n");
        QCOMPARE(changed.status, 200);
        QVERIFY(changed.header("ETag") != tag);
        // Ohio's row now has count 1 and median 2.37.
        QVERIFY(changed.body.contains("Ohio,1,2.37,"));
    }

    void websitePage()
    {
        const auto page = get("/redir/vexo.htm");
        // The page must show the version string built into the program.
        QVERIFY(page.contains(QByteArray("Version ") + Tollvane::Version));
        QVERIFY(page.contains("<a href=\"/cgi-bin/vexo/vexo.exe\">"));
    }

    void errorPagesEscapeWhatTheClientSent()
    {
        // The state value is a percent-encoded script element.
        const auto page = get(QByteArray(ServerClient::Program)
            + "?price=2.37&state=%3Cscript%3Ealert(1)%3C%2Fscript%3E");
        // The page must echo the value quoted and escaped with &quot;, &lt; and &gt;, never as a
        // literal tag.
        QVERIFY(page.contains("&quot;&lt;script&gt;alert(1)&lt;/script&gt;&quot;"));
        QVERIFY(!page.contains("<script>"));
    }

    // Several network threads answer many clients at once while
    // submissions come in: every answer is whole and well-formed, and every
    // submission is counted once.
    void concurrentClientsGetWholeAnswers()
    {
        // Six readers each run 15 rounds of page, JSON and HEAD requests while one more thread
        // posts 30 submissions. The server runs four threads of its own.
        constexpr int Readers = 6;
        constexpr int Rounds = 15;
        constexpr int Submissions = 30;
        ServerProcess server { { QStringLiteral("--rate-limit"), QStringLiteral("0"),
            QStringLiteral("--threads"), QStringLiteral("4") } };
        QVERIFY2(server.start(), qPrintable(server.log()));
        // An answer counts as whole only if it is a 200 whose body length matches its
        // Content-Length.
        const auto whole = [](const HttpReply &reply) {
            return reply.status == 200
                && reply.header("Content-Length").toLongLong() == reply.body.size();
        };
        // What each client found wrong; checked on this thread.
        std::vector<QStringList> problems(Readers + 1);
        std::vector<std::thread> clients;
        for (int i = 0; i < Readers; ++i) {
            clients.emplace_back([&, i] {
                const ServerClient client(server.port());
                for (int round = 0; round < Rounds; ++round) {
                    const auto page = client.get(ServerClient::Program);
                    // The page must also end with "</html>\n", which catches a body cut short even
                    // when its length agrees with the header.
                    if (!whole(page) || !page.body.endsWith("</html>\n"))
                        problems[i] << QStringLiteral("page %1: %2").arg(round).arg(page.status);
                    const auto json = client.get("/api/results.json");
                    QJsonParseError error {};
                    // The JSON must parse without error, not just arrive whole.
                    QJsonDocument::fromJson(json.body, &error);
                    if (!whole(json) || error.error != QJsonParseError::NoError)
                        problems[i] << QStringLiteral("JSON %1: %2").arg(round).arg(json.status);
                    const auto head = client.request("HEAD", ServerClient::Program);
                    // HEAD must return 200 with no body and a positive Content-Length.
                    if (head.status != 200 || !head.body.isEmpty()
                        || head.header("Content-Length").toLongLong() <= 0)
                        problems[i] << QStringLiteral("HEAD %1: %2").arg(round).arg(head.status);
                }
            });
        }
        clients.emplace_back([&] {
            const ServerClient client(server.port());
            for (int i = 0; i < Submissions; ++i) {
                const auto reply = client.submit("2.37", "Ohio");
                if (reply.status != 303)
                    problems[Readers]
                        << QStringLiteral("submission %1: %2").arg(i).arg(reply.status);
            }
        });
        // Every client thread must finish before any problems are read.
        for (auto &client : clients)
            client.join();
        for (const auto &found : problems)
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));

        const ServerClient client(server.port());
        // The server started empty, so Ohio's count must be exactly 30: no submission lost or
        // counted twice.
        const auto count = QString::number(Submissions);
        QCOMPARE(
            fromJson(client.get("/api/results.json").body)[QStringLiteral("Ohio")].first(), count);
        // The page must show the same count as the JSON.
        QCOMPARE(fromPage(client.get(ServerClient::Program).body)[QStringLiteral("Ohio")].first(),
            count);
    }

    void health()
    {
        // The body must be exactly "ok\n", with nothing else.
        QCOMPARE(ServerClient(m_server.port()).get("/healthz").body, QByteArray("ok\n"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerResults);
} // namespace ServerResultsTests

#include "tst_server_results.moc"
