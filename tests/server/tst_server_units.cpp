// The server's parts that need no network: tokens against a clock the test
// sets, figures from counts, decoding, client addresses, rate limits,
// responses as they go on the wire, byte ranges, gzip made of pieces, the
// figures of a fixture (the map's colours, weekly medians, the thank-you
// sentence), the results views' addresses, the stores' batch writer, and
// the results rendered and compressed once per change of the figures.
#include "server/http/byte_range.h"
#include "server/http/client_address.h"
#include "server/http/encoded_answer.h"
#include "server/http/gzip_splice.h"
#include "server/http/query_parser.h"
#include "server/http/request_fields.h"
#include "server/http/responses.h"
#include "server/http/wire_response.h"
#include "server/pages/results_address.h"
#include "server/pages/state_codes.h"
#include "server/pages/state_tile_map.h"
#include "server/pages/thanks_note.h"
#include "server/results/price_histogram.h"
#include "server/results/utc_week.h"
#include "server/store/batch_writer.h"
#include "server/text/money.h"
#include "server/web/form_token.h"
#include "server/web/rate_limiter.h"
#include "server/web/results_cache.h"
#include "support/testsuite.h"

#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace ServerUnitsTests {

using namespace Tollvane::Server;
using namespace std::chrono_literals;

namespace {
// A clock that shows whatever time the test sets.
class SetClock final : public Clock
{
public:
    // Returns the set time unchanged, so code that reads this clock sees time move only when a
    // test calls set().
    std::chrono::system_clock::time_point now() const override { return m_now; }
    void set(std::chrono::system_clock::time_point now) { m_now = now; }

private:
    // Every SetClock starts at the same fixed instant. Two clocks made in one test therefore
    // agree, and a token issued under one checks under another at age zero.
    std::chrono::system_clock::time_point m_now { std::chrono::sys_days(2026y / 12 / 15) };
};

// The key every FormToken here is built with. tokenBinding's other-server row swaps in a key of
// the same length made of another character, so only the key's content differs.
const std::string Secret(32, 's');

// A store whose figures change only when the test says so, and which counts
// how often they are read.
class SteppedStore final : public SubmissionStore
{
public:
    // Every submission fails at once; the cache tests that use this store only read figures.
    void submit(Submission, Completion done) override { done(Outcome::Failed); }
    // Each call counts a read and builds a fresh, empty snapshot tagged with the current version.
    // compressedOncePerChange can then tell a reread from a reuse by the count alone.
    std::shared_ptr<const ResultsSnapshot> snapshot() const override
    {
        ++m_snapshotsRead;
        auto snapshot = std::make_shared<ResultsSnapshot>();
        snapshot->version = m_version;
        return snapshot;
    }
    // Read without being counted. A cache that compares this before calling snapshot() keeps the
    // read count at one per change.
    std::uint64_t version() const override { return m_version; }
    void observeBatches(BatchObserver *) override { }
    bool healthy() const override { return true; }
    void close() override { }

    // The only way the version moves. After each call the next snapshot() carries a new version,
    // so it counts as new figures.
    void change() { ++m_version; }
    int snapshotsRead() const { return m_snapshotsRead; }

private:
    std::uint64_t m_version = 0;
    // Mutable because snapshot() is const yet must count each call.
    mutable int m_snapshotsRead = 0;
};

// Every tile of the map by its label: its colour class and its link.
QMap<QString, QString> mapTiles(const ResultsSnapshot &snapshot)
{
    // Renders the map for the given figures as SVG text and scans it with the pattern below.
    const auto svg = QString::fromStdString(StateTileMap::render(snapshot));
    // Matches the two shapes a tile takes. One is a tile wrapped in an anchor, whose href is group
    // 1. The other is an unlinked tile marked role="img", where group 1 stays empty. Group 2 is
    // the rect's class after "tile ", and group 3 is the label text.
    static const QRegularExpression tile(
        QStringLiteral("(?:<g><title>[^<]*</title><a href=\"([^\"]*)\"[^>]*>|<g role=\"img\"[^>]*>"
                       "<title>[^<]*</title>)<rect class=\"tile ([a-z0-9-]+)\"[^>]*/><text[^>]*>"
                       "([^<]+)</text>"));
    QMap<QString, QString> tiles;
    // Keys each tile by its label text and stores "class link". An unlinked tile leaves the link
    // empty, which is why DC's row expects "band-none " with a trailing space.
    for (const auto &match : tile.globalMatch(svg))
        tiles[match.captured(3)] = match.captured(2) + QLatin1Char(' ') + match.captured(1);
    // The fifty states, DC and NON-US.
    return tiles.size() == 52 ? tiles : QMap<QString, QString>();
}

// The whole text of a gzip stream, or "not gzip" when zlib refuses it.
std::string gunzip(const std::string &gzipped)
{
    // zlib reads window bits of 15 plus 16 as a 32 KiB window with a gzip header and trailer only.
    // A bare deflate or zlib-wrapped stream is therefore refused.
    constexpr int GzipWindowBits = 15 + 16;
    z_stream stream {};
    inflateInit2(&stream, GzipWindowBits);
    // One MiB of room. The whole stream must inflate in this single call, so text that would not
    // fit stops short of Z_STREAM_END and comes back as "not gzip".
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzipped.data()));
    stream.avail_in = static_cast<uInt>(gzipped.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for all output at once. With enough output room, a complete stream ends in
    // Z_STREAM_END here.
    const auto result = inflate(&stream, Z_FINISH);
    // total_out is what inflate actually wrote; this trims the zeroed remainder of the buffer.
    out.resize(stream.total_out);
    // Both tests must hold: the stream reached its end, and no input is left over. A stream cut
    // short fails, and so do trailing bytes after a complete member.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    // Frees zlib's state whatever the result was.
    inflateEnd(&stream);
    return whole ? out : std::string("not gzip");
}

// A committer that holds each batch until the test opens its gate, and
// notes the batches, the idle calls and the order of the completions. A
// nonce "repeat" counts as already recorded.
class GatedCommitter final : public BatchCommitter
{
public:
    using Outcome = SubmissionStore::Outcome;

    // By default the committer tells the writer it may still commit while closing.
    // batchWriterAtClose passes false to drive the other path, where the writer fails what is
    // left.
    explicit GatedCommitter(bool commitsWhileClosing = true)
        : m_commitsWhileClosing(commitsWhileClosing)
    { }

    // Notes the batch's size and wakes waiters before blocking, so waitForBatches sees a batch as
    // soon as it reaches commit(), even while the gate is shut. Once open() has run, the gate
    // stays open and every later batch passes straight through. Outcomes are written by index, so
    // the vector needs an entry for each submission of the batch.
    void commit(const PendingBatch &batch, std::vector<Outcome> &outcomes) override
    {
        std::unique_lock lock(m_mutex);
        m_batchSizes.push_back(batch.size());
        m_changed.notify_all();
        // wait() releases the lock while blocked, which lets open() and the waiting helpers take
        // it. The predicate makes wake-ups for other reasons harmless.
        m_changed.wait(lock, [this] { return m_open; });
        for (std::size_t i = 0; i < batch.size(); ++i)
            outcomes[i] = batch[i].submission.nonce == "repeat" ? Outcome::AlreadyRecorded
                                                                : Outcome::Recorded;
    }
    // Called by the writer when it has no work. Counted so that waitForIdle can return after the
    // first call.
    void idle() override
    {
        std::lock_guard lock(m_mutex);
        ++m_idles;
        m_changed.notify_all();
    }
    // BatchWriter reads this at close to choose between committing the queued submissions and
    // failing them.
    bool commitsWhileClosing() const override { return m_commitsWhileClosing; }

    // Waits until count batches have reached commit().
    void waitForBatches(std::size_t count)
    {
        // Returns as soon as the count is reached; a batch counts from the moment it enters
        // commit(), not when it finishes.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batchSizes.size() >= count; });
    }
    void waitForIdle()
    {
        std::unique_lock lock(m_mutex);
        // Blocks until idle() has run at least once.
        m_changed.wait(lock, [&] { return m_idles > 0; });
    }
    void open()
    {
        // Opens the gate for good; nothing in this class shuts it again.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<std::size_t> batchSizes()
    {
        // Hands back a copy taken under the lock, since the writer's thread may still be
        // appending.
        std::lock_guard lock(m_mutex);
        return m_batchSizes;
    }
    // A completion that notes nonce and its outcome.
    SubmissionStore::Completion noting(const std::string &nonce)
    {
        // Captures the nonce by value, so the completion stays valid after the caller's string is
        // gone. It appends under the mutex because completions may run on the writer's thread. The
        // order of m_answered is therefore the order in which completions ran.
        return [this, nonce](Outcome outcome) {
            std::lock_guard lock(m_mutex);
            m_answered.emplace_back(nonce, outcome);
        };
    }
    std::vector<std::pair<std::string, Outcome>> answered()
    {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }

private:
    const bool m_commitsWhileClosing;
    // Guards every field below; m_changed is the one condition variable shared by batch arrivals,
    // idle calls and the gate.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_idles = 0;
    std::vector<std::size_t> m_batchSizes;
    std::vector<std::pair<std::string, Outcome>> m_answered;
};

// Every submission here shares its first three fields. Only the nonce tells them apart, and it
// alone decides GatedCommitter's outcome.
Submission submissionWith(const std::string &nonce)
{
    return { 200, 0, 1000, nonce };
}

// Joins the buffers the response hands out into one byte array, as a socket write of them would
// send.
QByteArray onTheWire(const WireResponse &response, unsigned version, bool keepAlive, bool withBody)
{
    QByteArray bytes;
    // A date of 0 renders as the epoch line that wireLayout expects.
    const auto date = WireResponse::dateLine(0);
    for (const auto &buffer : response.buffers(version, keepAlive, withBody, date))
        bytes.append(
            static_cast<const char *>(buffer.data()), static_cast<qsizetype>(buffer.size()));
    return bytes;
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table of named
// rows, and the slot of the same name without that ending runs once per row, reading its columns
// with QFETCH.
class TestServerUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows sit on either side of two edges: the lifetime after issue, and the skew allowed for an
    // issuing clock that runs ahead. A negative age means the check happens before the issue time.
    void tokenAge_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("valid");

        const int lifetime = static_cast<int>(FormToken::Lifetime.count());
        const int skew = static_cast<int>(FormToken::AllowedSkew.count());
        QTest::newRow("fresh") << 0 << true;
        QTest::newRow("at the end of its life") << lifetime << true;
        QTest::newRow("a second too old") << lifetime + 1 << false;
        QTest::newRow("from a clock slightly ahead") << -skew << true;
        // One second beyond the skew gets the same Expired verdict as a token that is too old, not
        // Forged or Malformed.
        QTest::newRow("from the future") << -skew - 1 << false;
    }

    void tokenAge()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, valid);

        SetClock clock;
        const FormToken tokens(Secret, clock);
        const auto token = tokens.issue(237, "New York");
        // Moves only the clock between issue and check; the token text is unchanged.
        clock.set(clock.now() + std::chrono::seconds(ageSeconds));
        std::string nonce;
        const auto verdict = tokens.check(token, 237, "New York", nonce);
        QCOMPARE(verdict, valid ? FormToken::Verdict::Valid : FormToken::Verdict::Expired);
        // The nonce comes back 32 characters long on Valid and stays empty on any other verdict.
        QCOMPARE(nonce.size(), valid ? 32U : 0U);
    }

    // Each row changes one thing from the issued token: its price, its state or the key. The
    // expected Forged shows that the token binds all three.
    void tokenBinding_data()
    {
        QTest::addColumn<int>("cents");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<FormToken::Verdict>("verdict");

        const auto secret = QString::fromStdString(Secret);
        QTest::newRow("same form")
            << 237 << QStringLiteral("New York") << secret << FormToken::Verdict::Valid;
        QTest::newRow("other price")
            << 238 << QStringLiteral("New York") << secret << FormToken::Verdict::Forged;
        QTest::newRow("other state")
            << 237 << QStringLiteral("New Jersey") << secret << FormToken::Verdict::Forged;
        QTest::newRow("other server")
            << 237 << QStringLiteral("New York") << QString(32, QLatin1Char('t'))
            << FormToken::Verdict::Forged;
    }

    void tokenBinding()
    {
        QFETCH(int, cents);
        QFETCH(QString, state);
        QFETCH(QString, secret);
        QFETCH(FormToken::Verdict, verdict);

        SetClock clock;
        // Always issued with the fixed key, 237 cents and New York; only the check varies by row.
        const auto token = FormToken(Secret, clock).issue(237, "New York");
        std::string nonce;
        QCOMPARE(
            FormToken(secret.toStdString(), clock).check(token, cents, state.toStdString(), nonce),
            verdict);
    }

    void tokensDiffer()
    {
        SetClock clock;
        const FormToken tokens(Secret, clock);
        // Two issues for the same form at the same instant differ. A token therefore holds more
        // than its time, price and state, and two identical forms get distinct tokens.
        QVERIFY(tokens.issue(237, "Ohio") != tokens.issue(237, "Ohio"));
    }

    // The nonces of later forms sort after those of earlier ones (whatever
    // their random part), and each is still good once.
    void noncesSortByIssueTime()
    {
        SetClock clock;
        const FormToken tokens(Secret, clock);
        std::vector<std::string> nonces;
        // Ages of 0, 1, 2 and 300 seconds. The clock is reset from the base each time, so the ages
        // are absolute, not added up.
        for (const auto age : { 0s, 1s, 2s, 300s }) {
            clock.set(std::chrono::system_clock::time_point(std::chrono::sys_days(2026y / 12 / 15))
                + age);
            const auto token = tokens.issue(237, "Ohio");
            std::string nonce;
            QCOMPARE(tokens.check(token, 237, "Ohio", nonce), FormToken::Verdict::Valid);
            nonces.push_back(nonce);
        }
        // is_sorted alone would pass equal neighbours. Together with adjacent_find finding none,
        // this shows the nonces strictly increase.
        QVERIFY(std::is_sorted(nonces.begin(), nonces.end()));
        QVERIFY(std::adjacent_find(nonces.begin(), nonces.end()) == nonces.end());
    }

    void malformedTokens_data()
    {
        // The longer rows keep one shape: a number, a dot, 32 characters, a dot, then lower-case
        // hex. Each row breaks one part of it. It may be empty, have no dots, start with something
        // that is not a number, have a short middle, have upper-case hex, or carry a tail far too
        // long.
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no separators") << QByteArray("abc");
        QTest::newRow("time not a number") << QByteArray("x1.00000000000000000000000000000000.ab");
        QTest::newRow("short nonce") << QByteArray("1.abc.ab");
        QTest::newRow("upper-case mac") << QByteArray("1.00000000000000000000000000000000.AB");
        QTest::newRow("over-long")
            << QByteArray("1.00000000000000000000000000000000.") + QByteArray(200, 'a');
    }

    void malformedTokens()
    {
        QFETCH(QByteArray, token);
        SetClock clock;
        std::string nonce;
        // Every row must be Malformed. The rows also carry wrong signatures and times, so a bad
        // shape takes precedence over Forged and Expired.
        QCOMPARE(FormToken(Secret, clock).check(token.toStdString(), 237, "Ohio", nonce),
            FormToken::Verdict::Malformed);
    }

    void figures_data()
    {
        // Worked numbers: {300, 100, 210} sorts to 100, 210, 300, with median 210 and mean 610/3 ≈
        // 203.33. {200, 201} averages its two middle values to 200.5. {150, 150, 150, 299} has
        // median (150 + 150)/2 = 150 and mean 749/4 = 187.25.
        QTest::addColumn<QList<int>>("prices");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("mean");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");

        QTest::newRow("one") << QList<int> { 237 } << 237.0 << 237.0 << 237 << 237;
        QTest::newRow("odd count, unsorted")
            << QList<int> { 300, 100, 210 } << 210.0 << 610.0 / 3 << 100 << 300;
        QTest::newRow("even count") << QList<int> { 200, 201 } << 200.5 << 200.5 << 200 << 201;
        QTest::newRow("repeated middle")
            << QList<int> { 150, 150, 150, 299 } << 150.0 << 187.25 << 150 << 299;
    }

    void figures()
    {
        QFETCH(QList<int>, prices);
        QFETCH(double, median);
        QFETCH(double, mean);
        QFETCH(int, lowest);
        QFETCH(int, highest);

        PriceHistogram histogram;
        for (const int cents : prices)
            histogram.add(cents);
        // total() counts one per add(), repeated prices included.
        QCOMPARE(histogram.total(), static_cast<std::uint64_t>(prices.size()));
        QCOMPARE(histogram.median().value(), median);
        QCOMPARE(histogram.mean().value(), mean);
        QCOMPARE(histogram.lowest().value(), lowest);
        QCOMPARE(histogram.highest().value(), highest);
    }

    void noFiguresWithoutSubmissions()
    {
        const PriceHistogram empty;
        // With no prices, each figure is an empty optional rather than zero.
        QVERIFY(!empty.median() && !empty.mean() && !empty.lowest() && !empty.highest());
        // 301 cents lies outside what the histogram accepts and throws instead of being counted.
        // resultsViews rejects 301 in an address too.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, PriceHistogram().add(301));
    }

    void money_data()
    {
        // Dollars show to a tenth of a cent. 208.714 cents rounds to 208.7 and prints "2.087".
        // 209.99 rounds to 210.0, whose tenth is zero, so it prints with two decimals as "2.10". A
        // half cent such as 200.5 keeps its third decimal.
        QTest::addColumn<double>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole cents") << 237.0 << QStringLiteral("2.37");
        QTest::newRow("half a cent") << 200.5 << QStringLiteral("2.005");
        QTest::newRow("rounded to a tenth") << 208.714 << QStringLiteral("2.087");
        QTest::newRow("rounds up to a cent") << 209.99 << QStringLiteral("2.10");
        QTest::newRow("lowest") << 100.0 << QStringLiteral("1.00");
    }

    void money()
    {
        QFETCH(double, cents);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(Money::dollars(cents)), text);
    }

    void decoding_data()
    {
        // A plus becomes a space, but %2B becomes a literal plus rather than a space. Hex digits
        // of either case decode. A percent sign not followed by two hex digits makes the whole
        // value invalid; it does not pass through.
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("plus") << QByteArray("New+York") << true << QByteArray("New York");
        QTest::newRow("percent") << QByteArray("New%20York") << true << QByteArray("New York");
        QTest::newRow("lower-case hex") << QByteArray("%4f%4F") << true << QByteArray("OO");
        QTest::newRow("encoded plus") << QByteArray("a%2Bb") << true << QByteArray("a+b");
        QTest::newRow("lone percent") << QByteArray("100%") << false << QByteArray();
        QTest::newRow("one digit") << QByteArray("%2") << false << QByteArray();
        QTest::newRow("not hex") << QByteArray("%G0") << false << QByteArray();
    }

    void decoding()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(bool, valid);
        QFETCH(QByteArray, decoded);
        const auto result = QueryParser::decode(encoded.toStdString());
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(QByteArray::fromStdString(*result), decoded);
    }

    void clientAddress_data()
    {
        // The rule the rows follow: the forwarded list counts only when the peer is trusted. It is
        // then read from its right end, trusted hops are skipped, and the first untrusted hop is
        // the client. A made-up hop further left is never reached. With a trusted peer and no
        // header, the peer is the client.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("forwardedFor");
        QTest::addColumn<QString>("client");
        // Trusted: 10.0.0.1, 10.0.0.2, 2001:db8::1 and 192.168.0.0/16.
        QTest::newRow("direct") << QStringLiteral("192.0.2.7") << QString()
                                << QStringLiteral("192.0.2.7");
        QTest::newRow("untrusted peer's header ignored")
            << QStringLiteral("192.0.2.7") << QStringLiteral("198.51.100.1")
            << QStringLiteral("192.0.2.7");
        QTest::newRow("through a proxy")
            << QStringLiteral("10.0.0.1") << QStringLiteral("198.51.100.1")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("spoofed first hop ignored")
            << QStringLiteral("10.0.0.1") << QStringLiteral("1.2.3.4, 198.51.100.1")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("through two proxies")
            << QStringLiteral("10.0.0.1") << QStringLiteral("198.51.100.1, 10.0.0.2")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("proxy without header")
            << QStringLiteral("10.0.0.1") << QString() << QStringLiteral("10.0.0.1");
        // Addresses compare in normal form. An IPv4-mapped peer matches its IPv4 entry, and an
        // IPv6 address written in full matches its compressed entry. A bracketed hop loses its
        // port, and a mapped client is reported as plain IPv4.
        QTest::newRow("proxy as an IPv4-mapped peer")
            << QStringLiteral("::ffff:10.0.0.1") << QStringLiteral("198.51.100.1")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("IPv6 proxy written out in full")
            << QStringLiteral("2001:db8:0:0:0:0:0:1") << QStringLiteral("198.51.100.1")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("proxies of a trusted network")
            << QStringLiteral("192.168.4.5") << QStringLiteral("198.51.100.1, 192.168.9.9")
            << QStringLiteral("198.51.100.1");
        // The first address past the /16 network is untrusted, so its header is ignored and the
        // peer itself is the client.
        QTest::newRow("address just outside the network")
            << QStringLiteral("192.169.0.1") << QStringLiteral("198.51.100.1")
            << QStringLiteral("192.169.0.1");
        QTest::newRow("hop with a port")
            << QStringLiteral("10.0.0.1") << QStringLiteral("[2001:db8::7]:5123")
            << QStringLiteral("2001:db8::7");
        QTest::newRow("client in IPv4-mapped form")
            << QStringLiteral("10.0.0.1") << QStringLiteral("::ffff:198.51.100.1")
            << QStringLiteral("198.51.100.1");
        QTest::newRow("peer in IPv4-mapped form")
            << QStringLiteral("::ffff:192.0.2.7") << QString() << QStringLiteral("192.0.2.7");
    }

    void clientAddress()
    {
        QFETCH(QString, peer);
        QFETCH(QString, forwardedFor);
        QFETCH(QString, client);
        // Three single trusted addresses and one trusted /16 network. resolve takes the peer and
        // the raw header text, where an empty string means no header.
        const ClientAddress addresses({ "10.0.0.1", "10.0.0.2", "2001:db8::1", "192.168.0.0/16" });
        QCOMPARE(QString::fromStdString(
                     addresses.resolve(peer.toStdString(), forwardedFor.toStdString())),
            client);
    }

    void originOf_data()
    {
        // Schemes and hosts compare without regard to case. A missing port means the scheme's
        // default, 80 for http and 443 for https, on either side. These never match: the literal
        // origin "null", an origin carrying a path, and a scheme other than http or https.
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("same");
        const auto row = [](const char *name, const char *origin, const char *host, bool same) {
            QTest::newRow(name) << QString::fromUtf8(origin) << QString::fromUtf8(host) << same;
        };
        row("same host and port", "http://example.com:8375", "example.com:8375", true);
        row("default port written out", "http://example.com:80", "example.com", true);
        row("https, default port in Host", "https://example.com", "example.com:443", true);
        row("letters in another case", "HTTP://Example.COM", "example.com", true);
        row("another port", "http://example.com:8080", "example.com:8375", false);
        row("another host", "http://evil.example", "example.com", false);
        row("opaque", "null", "example.com", false);
        row("with a path", "http://example.com/", "example.com", false);
        row("another scheme", "ftp://example.com", "example.com", false);
    }

    void originOf()
    {
        QFETCH(QString, origin);
        QFETCH(QString, host);
        QFETCH(bool, same);
        QCOMPARE(RequestFields::isOriginOf(origin.toStdString(), host.toStdString()), same);
    }

    void mediaType_data()
    {
        // The type name compares without regard to case and ends at a semicolon, with spaces
        // allowed before it. A name that merely starts with the wanted one is rejected, as is an
        // empty header.
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("form");
        const auto row = [](const char *name, const char *contentType, bool form) {
            QTest::newRow(name) << QString::fromUtf8(contentType) << form;
        };
        row("exact", "application/x-www-form-urlencoded", true);
        row("capitals", "Application/X-WWW-Form-Urlencoded", true);
        row("a parameter", "application/x-www-form-urlencoded;charset=UTF-8", true);
        row("spaces before the parameter", "application/x-www-form-urlencoded  ; a=b", true);
        row("a longer name", "application/x-www-form-urlencodedXYZ", false);
        row("another type", "multipart/form-data; boundary=x", false);
        row("none", "", false);
    }

    void mediaType()
    {
        QFETCH(QString, contentType);
        QFETCH(bool, form);
        QCOMPARE(RequestFields::hasMediaType(
                     contentType.toStdString(), "application/x-www-form-urlencoded"),
            form);
    }

    void absoluteTarget_data()
    {
        // An absolute target splits into its authority and a path with query that always starts
        // with "/". A bare host gives "/", and a query alone gives "/?x=1". A target already in
        // origin form, or one with an empty authority, gives no split.
        QTest::addColumn<QString>("target");
        // Empty when the target is not in absolute form.
        QTest::addColumn<QString>("authority");
        QTest::addColumn<QString>("originForm");
        QTest::newRow("path and query")
            << QStringLiteral("http://host:8375/healthz?a=b") << QStringLiteral("host:8375")
            << QStringLiteral("/healthz?a=b");
        QTest::newRow("no path") << QStringLiteral("https://host") << QStringLiteral("host")
                                 << QStringLiteral("/");
        QTest::newRow("query without a path") << QStringLiteral("http://host?x=1")
                                              << QStringLiteral("host") << QStringLiteral("/?x=1");
        QTest::newRow("origin form") << QStringLiteral("/healthz") << QString() << QString();
        QTest::newRow("no authority") << QStringLiteral("http:///x") << QString() << QString();
    }

    void absoluteTarget()
    {
        QFETCH(QString, target);
        QFETCH(QString, authority);
        QFETCH(QString, originForm);
        const auto split = RequestFields::absoluteTarget(target.toStdString());
        // An empty expected authority stands for "no split" in these rows.
        QCOMPARE(split.has_value(), !authority.isEmpty());
        if (split) {
            QCOMPARE(QString::fromStdString(split->authority), authority);
            QCOMPARE(QString::fromStdString(split->originForm), originForm);
        }
    }

    void connectionGroup_data()
    {
        // The group a peer's connections are counted under. An IPv4 address is its own group, and
        // an IPv4-mapped address groups as its IPv4 form. Any IPv6 address groups as its /64
        // network in compressed notation, so ::1 falls in ::/64.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("group");
        QTest::newRow("IPv4") << QStringLiteral("192.0.2.7") << QStringLiteral("192.0.2.7");
        QTest::newRow("IPv4-mapped")
            << QStringLiteral("::ffff:192.0.2.7") << QStringLiteral("192.0.2.7");
        QTest::newRow("IPv6: its /64")
            << QStringLiteral("2001:db8:1:2:3:4:5:6") << QStringLiteral("2001:db8:1:2::/64");
        QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << QStringLiteral("::/64");
    }

    void connectionGroup()
    {
        QFETCH(QString, peer);
        QFETCH(QString, group);
        QCOMPARE(QString::fromStdString(ClientAddress::group(peer.toStdString())), group);
    }

    void rateLimitSlides()
    {
        // An empty optional means admitted; a value is the wait until the oldest counted admission
        // leaves a 60-second window. With a limit of 2, admissions at 0 s and 10 s fill the
        // window, so at 20 s the wait is 60 − 20 = 40 s. The refused try is not counted: at 60 s
        // the 0 s admission has left and the call is admitted. At 61 s the oldest is then the 10 s
        // one, giving 70 − 61 = 9 s.
        RateLimiter limiter(2);
        const auto start
            = std::chrono::system_clock::time_point(std::chrono::sys_days(2026y / 12 / 15));
        QVERIFY(!limiter.admit("a", start));
        QVERIFY(!limiter.admit("a", start + 10s));
        QCOMPARE(limiter.admit("a", start + 20s).value(), 40s);
        // Each key has its own window, so "b" is admitted at the moment "a" is refused.
        QVERIFY(!limiter.admit("b", start + 20s));
        QVERIFY(!limiter.admit("a", start + 60s));
        QCOMPARE(limiter.admit("a", start + 61s).value(), 9s);
    }

    void rateLimitCountsNetworks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("shared");
        QTest::newRow("two IPv4 addresses") << "192.0.2.7"
                                            << "192.0.2.8" << false;
        QTest::newRow("two IPv6 addresses of one /64") << "2001:db8:1:2::1"
                                                       << "2001:db8:1:2:ffff:1:2:3" << true;
        QTest::newRow("IPv6 addresses of neighbouring /64s") << "2001:db8:1:2::1"
                                                             << "2001:db8:1:3::1" << false;
        QTest::newRow("an IPv4-mapped address is its IPv4 address") << "::ffff:192.0.2.7"
                                                                    << "192.0.2.7" << true;
    }

    // An IPv6 client gets one allowance for its whole /64, which it could
    // otherwise spend from as many addresses as it likes.
    void rateLimitCountsNetworks()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, shared);
        // With a limit of 1, the second call is refused exactly when both addresses fall in one
        // group. clients() counts groups, not addresses.
        RateLimiter limiter(1);
        const auto now
            = std::chrono::system_clock::time_point(std::chrono::sys_days(2026y / 12 / 15));
        QVERIFY(!limiter.admit(first.toStdString(), now));
        QCOMPARE(limiter.admit(second.toStdString(), now).has_value(), shared);
        QCOMPARE(limiter.clients(), shared ? 1U : 2U);
    }

    // Many clients, each seen once: the work of forgetting them stays a few
    // steps per submission, and the table never holds more than its
    // capacity nor more than the clients of about the last minute.
    void rateLimitWorkAndSizeStayBounded()
    {
        constexpr std::size_t Capacity = 1000;
        constexpr int FloodClients = 20000;
        constexpr int SteadyPerSecond = 10;
        // Seconds after which the flood's clients have all been forgotten.
        constexpr int FloodForgotten = 120;
        constexpr int SteadySeconds = 600;
        // At most three steps of expiry work per admission, taken as a total over the whole run,
        // not per call.
        constexpr std::uint64_t WorkPerAdmit = 3;
        // Clients of the minute, plus those of the buckets not yet looked through.
        constexpr std::size_t SteadyBound = SteadyPerSecond * (60 + 2 * 10);
        // A limit of 2 per client, and each client is seen once, so every call below is admitted.
        // Only the table's size and its upkeep are under test.
        RateLimiter limiter(2, Capacity);
        auto now = std::chrono::system_clock::time_point(std::chrono::sys_days(2026y / 12 / 15));
        // Spreads i over the last three octets of a 10.x.y.z address. Fewer than 2^24 clients are
        // made, so every address is distinct and none shares a group.
        const auto address = [](int i) {
            return "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "."
                + std::to_string(i & 255);
        };
        std::uint64_t admits = 0;
        std::size_t largest = 0;
        // A flood: far more clients in a minute than the table holds.
        for (int i = 0; i < FloodClients; ++i) {
            // One new client per millisecond: 20,000 clients in 20 seconds, twenty times the
            // table's capacity.
            QVERIFY(!limiter.admit(address(i), now + std::chrono::milliseconds(i)));
            ++admits;
            largest = std::max(largest, limiter.clients());
        }
        // The table reaches its capacity and never exceeds it, though every one of the 20,000 was
        // admitted.
        QCOMPARE(largest, Capacity);
        QVERIFY2(limiter.expiryWork() <= WorkPerAdmit * admits,
            qPrintable(QString::number(limiter.expiryWork())));
        // Then a steady trickle of new clients for ten minutes: the flood's
        // clients leave, and then the table holds about the last minute's.
        now += std::chrono::milliseconds(FloodClients);
        largest = 0;
        for (int second = 0; second < SteadySeconds; ++second) {
            for (int i = 0; i < SteadyPerSecond; ++i) {
                const int client = FloodClients + second * SteadyPerSecond + i;
                // Ten new clients each second for 600 seconds, all later than any flood client.
                QVERIFY(!limiter.admit(address(client), now + std::chrono::seconds(second)));
                ++admits;
                // Sizes are not measured in the first 120 seconds, while flood clients may still
                // be leaving.
                if (second >= FloodForgotten)
                    largest = std::max(largest, limiter.clients());
            }
        }
        QVERIFY2(largest <= SteadyBound, qPrintable(QString::number(largest)));
        // At the end, all 600 clients of the last 60 seconds are still held, so the table does not
        // forget clients early.
        QVERIFY2(limiter.clients() >= SteadyPerSecond * 60,
            qPrintable(QString::number(limiter.clients())));
        QVERIFY2(limiter.expiryWork() <= WorkPerAdmit * admits,
            qPrintable(QString::number(limiter.expiryWork())));
    }

    // What arrives while a batch is being committed waits, and is committed
    // next as one batch; each completion runs with its own outcome, in order.
    void batchWriterGroupsWhatWaits()
    {
        using Outcome = SubmissionStore::Outcome;
        GatedCommitter committer;
        BatchWriter writer(committer, {});
        writer.start();
        writer.submit(submissionWith("first"), committer.noting("first"));
        // The first batch must be inside commit() before the next three arrive. They then cannot
        // join it, which makes the sizes exactly {1, 3}.
        committer.waitForBatches(1);
        for (const auto *nonce : { "b", "repeat", "c" })
            writer.submit(submissionWith(nonce), committer.noting(nonce));
        // The gate opens before close(). close() returns only after the completions have run,
        // since answered() is read straight after.
        committer.open();
        writer.close();
        QCOMPARE(committer.batchSizes(), (std::vector<std::size_t> { 1, 3 }));
        const std::vector<std::pair<std::string, Outcome>> expected {
            { "first", Outcome::Recorded }, { "b", Outcome::Recorded },
            { "repeat", Outcome::AlreadyRecorded }, { "c", Outcome::Recorded }
        };
        // Completions run in submission order, each with its own outcome; "repeat" alone is
        // AlreadyRecorded.
        QCOMPARE(committer.answered(), expected);
    }

    void batchWriterAtClose_data()
    {
        QTest::addColumn<bool>("commitsWhileClosing");
        QTest::newRow("the engine commits what is left") << true;
        QTest::newRow("the engine cannot: what is left fails at once") << false;
    }

    // Closing finishes what is queued (committed, or failed when the engine
    // says it cannot commit now), and anything submitted after fails before
    // submit() returns.
    void batchWriterAtClose()
    {
        using Outcome = SubmissionStore::Outcome;
        QFETCH(bool, commitsWhileClosing);
        GatedCommitter committer(commitsWhileClosing);
        BatchWriter writer(committer, {});
        writer.start();
        writer.submit(submissionWith("first"), committer.noting("first"));
        committer.waitForBatches(1);
        writer.submit(submissionWith("left"), committer.noting("left"));
        // close() runs on its own thread because it cannot return while the first batch is held at
        // the gate.
        std::thread closer([&writer] { writer.close(); });
        // Spins until the writer reports closing. "left" is then still queued when closing begins,
        // so the committer's answer at close decides its fate.
        while (!writer.closing())
            std::this_thread::yield();
        // Only now is the first batch released; the writer then commits "left" or fails it.
        committer.open();
        closer.join();
        // Submitted after close() has returned, and expected to have failed by the time answered()
        // is read.
        writer.submit(submissionWith("late"), committer.noting("late"));
        const auto left = commitsWhileClosing ? Outcome::Recorded : Outcome::Failed;
        const std::vector<std::pair<std::string, Outcome>> expected {
            { "first", Outcome::Recorded }, { "left", left }, { "late", Outcome::Failed }
        };
        QCOMPARE(committer.answered(), expected);
        // When the committer cannot commit while closing, "left" never reaches commit(), so only
        // the first batch is counted.
        QCOMPARE(committer.batchSizes().size(), commitsWhileClosing ? 2U : 1U);
    }

    // A writer with an idle interval hands its idle time to the engine (the
    // SQLite engine probes its file then), and still commits when work comes.
    void batchWriterIdles()
    {
        GatedCommitter committer;
        // Opened beforehand so that the commit of "after" never blocks.
        committer.open();
        // One writer with a 1 ms idle interval. The {} used in the other tests leaves the options
        // at their defaults.
        BatchWriter writer(committer, { .writers = 1, .idleInterval = 1ms });
        writer.start();
        // Returns only after the writer has called idle() at least once, so the submission below
        // shows that work is still committed after idling.
        committer.waitForIdle();
        writer.submit(submissionWith("after"), committer.noting("after"));
        writer.close();
        QCOMPARE(committer.answered().size(), 1U);
        QCOMPARE(committer.answered().front().second, SubmissionStore::Outcome::Recorded);
    }

    void wireLayout_data()
    {
        // Version numbers follow Beast's form, 11 for HTTP/1.1 and 10 for HTTP/1.0. A Connection
        // header appears only where it differs from the version's default: "close" on a closed 1.1
        // answer, "keep-alive" on a kept 1.0 one. HEAD keeps Content-Length but drops the body;
        // 304 has neither.
        QTest::addColumn<int>("status");
        QTest::addColumn<unsigned>("version");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QByteArray>("statusLine");
        // Empty when there must be none.
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("HTTP/1.1 kept open")
            << 200 << 11U << true << true << QByteArray("HTTP/1.1 200 OK") << QByteArray()
            << QByteArray("5") << QByteArray("hello");
        QTest::newRow("HTTP/1.1 closed")
            << 200 << 11U << false << true << QByteArray("HTTP/1.1 200 OK") << QByteArray("close")
            << QByteArray("5") << QByteArray("hello");
        QTest::newRow("HTTP/1.0 kept open")
            << 200 << 10U << true << true << QByteArray("HTTP/1.0 200 OK")
            << QByteArray("keep-alive") << QByteArray("5") << QByteArray("hello");
        QTest::newRow("HTTP/1.0 closed")
            << 200 << 10U << false << true << QByteArray("HTTP/1.0 200 OK") << QByteArray()
            << QByteArray("5") << QByteArray("hello");
        QTest::newRow("HEAD: the length without the body")
            << 200 << 11U << true << false << QByteArray("HTTP/1.1 200 OK") << QByteArray()
            << QByteArray("5") << QByteArray();
        QTest::newRow("not modified: no length, no body")
            << 304 << 11U << true << true << QByteArray("HTTP/1.1 304 Not Modified") << QByteArray()
            << QByteArray() << QByteArray();
    }

    void wireLayout()
    {
        QFETCH(int, status);
        QFETCH(unsigned, version);
        QFETCH(bool, keepAlive);
        QFETCH(bool, withBody);
        QFETCH(QByteArray, statusLine);
        QFETCH(QByteArray, connection);
        QFETCH(QByteArray, length);
        QFETCH(QByteArray, body);

        const auto httpStatus = static_cast<boost::beast::http::status>(status);
        // A 304 gets an empty body. The other rows get the five bytes "hello", so their length is
        // expected as 5.
        const WireResponse response(Responses::make(
            httpStatus, Responses::PlainText, status == 304 ? "" : "hello", Responses::Revalidate));
        const auto bytes = onTheWire(response, version, keepAlive, withBody);

        // The first blank line ends the header block; everything before it is the status line and
        // the headers.
        const auto end = bytes.indexOf("\r\n\r\n");
        QVERIFY(end > 0);
        // Splitting on '\n' leaves a '\r' on every line but the last. That is why the status line
        // is compared with '\r' appended and header values are trimmed.
        const auto lines = bytes.left(end).split('\n');
        QCOMPARE(lines.first(), statusLine + '\r');
        QMap<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            QVERIFY2(colon > 0, lines[i].constData());
            // Names compare in lower case, and a name that appears twice fails the test.
            QVERIFY2(!headers.contains(lines[i].left(colon).toLower()), lines[i].constData());
            headers.insert(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing header reads as an empty value, which the rows use for "none".
        QCOMPARE(headers.value("connection"), connection);
        QCOMPARE(headers.value("content-length"), length);
        QCOMPARE(headers.value("content-type"), QByteArray(Responses::PlainText.data()));
        QCOMPARE(headers.value("date"), QByteArray("Thu, 01 Jan 1970 00:00:00 GMT"));
        // Everything after the blank line is the body and must match exactly, with nothing extra.
        QCOMPARE(bytes.mid(end + 4), body);
        QCOMPARE(response.status(), static_cast<unsigned>(status));
    }

    void byteRange_data()
    {
        // Worked against a 1,000-byte body, last index 999. "bytes=-10" means the final ten bytes,
        // 990 to 999. A suffix or end past the size is clamped to the body. A start at 1000 or a
        // zero-length suffix cannot be met. Several ranges, another unit, a backwards, non-numeric
        // or overflowing range all fall back to the whole body, not an error.
        QTest::addColumn<QByteArray>("header");
        // whole, part or none, then the first and last byte of a part
        QTest::addColumn<QString>("expected");
        // Against a body of 1000 bytes.
        QTest::newRow("from and to") << QByteArray("bytes=0-99") << QStringLiteral("part 0 99");
        QTest::newRow("open end") << QByteArray("bytes=900-") << QStringLiteral("part 900 999");
        QTest::newRow("last bytes") << QByteArray("bytes=-10") << QStringLiteral("part 990 999");
        QTest::newRow("more last bytes than there are")
            << QByteArray("bytes=-5000") << QStringLiteral("part 0 999");
        QTest::newRow("end past the size")
            << QByteArray("bytes=10-5000") << QStringLiteral("part 10 999");
        QTest::newRow("one byte") << QByteArray("bytes=999-999") << QStringLiteral("part 999 999");
        QTest::newRow("start past the size") << QByteArray("bytes=1000-") << QStringLiteral("none");
        QTest::newRow("no last bytes") << QByteArray("bytes=-0") << QStringLiteral("none");
        QTest::newRow("several ranges") << QByteArray("bytes=0-1,5-6") << QStringLiteral("whole");
        QTest::newRow("other unit") << QByteArray("items=0-1") << QStringLiteral("whole");
        QTest::newRow("backwards") << QByteArray("bytes=50-10") << QStringLiteral("whole");
        QTest::newRow("not a number") << QByteArray("bytes=a-b") << QStringLiteral("whole");
        QTest::newRow("negative start") << QByteArray("bytes=--5") << QStringLiteral("whole");
        QTest::newRow("overflowing")
            << QByteArray("bytes=99999999999999999999999-") << QStringLiteral("whole");
    }

    void byteRange()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, expected);
        constexpr std::uint64_t Size = 1000;
        // parse takes the header text and the body's size. first and last are inclusive positions,
        // read only for a part.
        const auto range = ByteRange::parse(header.toStdString(), Size);
        QString shown;
        if (range.kind == ByteRange::Kind::Whole)
            shown = QStringLiteral("whole");
        else if (range.kind == ByteRange::Kind::Unsatisfiable)
            shown = QStringLiteral("none");
        else
            shown = QStringLiteral("part %1 %2").arg(range.first).arg(range.last);
        QCOMPARE(shown, expected);
    }

    // One fixture, every answer known: the map's colour and link of a
    // state, the median of a week (the country's, or a state's) and the
    // sentence after a stored submission. Medians: Ohio $1.10, Texas $1.40,
    // New York $2.10, Iowa $2.195, Utah $2.59, Maine $3.00, NON-US $2.70,
    // the country $2.20. Weeks (from Monday 00:00 UTC): 0 Nov 30, 1 Dec 7
    // without submissions, 2 Dec 14, 3 Dec 21; Ohio's $1.20 came a second
    // before week 3, New York's $2.50 as it began; Wyoming's two are older
    // than the weeks shown.
    void figuresOfAFixture_data()
    {
        // Subjects take three forms: "tile CODE", "week N CODE" where CODE may be "all", and
        // "thanks CODE-CENTS".
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *subject, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(subject) << QString::fromUtf8(expected);
        };
        // Ohio's median is (100 + 120)/2 = 110. Texas's 140 sits on band-1's lower edge. Iowa's
        // 219.5 stays in band-2, Utah's 259 is in band-3, and NON-US's 270 shares band-4 with
        // Maine's 300.
        row("map: lowest band", "tile OH", "band-0 ?show=OH");
        row("map: on a band's lower edge", "tile TX", "band-1 ?show=TX");
        row("map: odd count", "tile NY", "band-2 ?show=NY");
        row("map: half-cent median under an edge", "tile IA", "band-2 ?show=IA");
        row("map: just under the top band", "tile UT", "band-3 ?show=UT");
        row("map: highest price", "tile ME", "band-4 ?show=ME");
        row("map: outside the country", "tile NON-US", "band-4 ?show=NON-US");
        row("map: no submissions", "tile AL", "band-none ?show=AL");
        // DC gets a tile with no link, drawn in the unlinked shape mapTiles also matches.
        row("map: DC, not in the list", "tile DC", "band-none ");
        // Week 0 holds Ohio's 100, Texas's 140, New York's 200 and Maine's 300. The two middle
        // values give (140 + 200)/2 = 170, so $1.70.
        row("week: the country's, even count", "week 0 all", "$1.70");
        row("week: the country's empty week is a gap", "week 1 all", "none");
        // Week 2 holds six prices: Ohio's 120 from a second before week 3, 210, 219, 220, 300 and
        // NON-US's 270. The middle pair gives (219 + 220)/2 = 219.5. NON-US prices thus count in
        // the country's weeks.
        row("week: the country's, half a cent", "week 2 all", "$2.195");
        // Week 3 holds 120, 230, 250, 259 and 280, whose middle value is 250.
        row("week: the country's newest", "week 3 all", "$2.50");
        row("week: a state's empty week", "week 1 NY", "none");
        row("week: the last second of a week", "week 2 OH", "$1.20");
        row("week: nothing after the boundary", "week 3 OH", "none");
        row("week: the first second of a week", "week 3 NY", "$2.50");
        row("week: older than the weeks shown", "week 0 WY", "none");
        // The country's median of $2.20 is the ninth of all seventeen prices, Wyoming's and
        // NON-US's included. A gap under a dollar is written in cents, such as 250 − 210 = 40¢.
        row("thanks: above", "thanks NY-250",
            "$2.50 is 40¢ above New York's median of $2.10, and 30¢ above the country's median "
            "of $2.20.");
        row("thanks: below", "thanks NY-200",
            "$2.00 is 10¢ below New York's median of $2.10, and 20¢ below the country's median "
            "of $2.20.");
        row("thanks: equal", "thanks NY-210",
            "$2.10 is exactly New York's median, and 10¢ below the country's median of $2.20.");
        row("thanks: half a cent from the median", "thanks IA-220",
            "$2.20 is 0.5¢ above Iowa's median of $2.195, and exactly the country's median.");
        // Gaps of a dollar or more are written in dollars: 300 − 120 = 180 gives $1.80, and 220 −
        // 120 = 100 gives $1.00.
        row("thanks: a dollar and more", "thanks ME-120",
            "$1.20 is $1.80 below Maine's median of $3.00, and $1.00 below the country's median "
            "of $2.20.");
        // Utah holds only this price itself, and the row expects the first-price wording in place
        // of a comparison with the state.
        row("thanks: first in the state", "thanks UT-259",
            "$2.59 is the first price from Utah, and 39¢ above the country's median of $2.20.");
        // NON-US is named with its own wording rather than as a state with a possessive.
        row("thanks: NON-US", "thanks NON-US-230",
            "$2.30 is 40¢ below the outside-the-US median of $2.70, and 10¢ above the country's "
            "median of $2.20.");
    }

    void figuresOfAFixture()
    {
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        constexpr std::int64_t Week0 = 1'795'996'800; // Monday 2026-11-30 00:00 UTC
        constexpr std::int64_t Week2 = Week0 + 2 * UtcWeek::Seconds;
        constexpr std::int64_t Week3 = Week0 + 3 * UtcWeek::Seconds;
        // Each entry is a state by name, a price in cents and a time in seconds, measured from the
        // weeks below.
        const struct
        {
            std::string_view state;
            int cents;
            std::int64_t time;
        } fixture[] = {
            { "Ohio", 100, Week0 },
            { "Ohio", 120, Week3 - 1 },
            { "Texas", 140, Week0 + 3600 },
            { "New York", 200, Week0 },
            { "New York", 210, Week2 },
            { "New York", 250, Week3 },
            { "Iowa", 219, Week2 },
            { "Iowa", 220, Week2 + 60 },
            { "Utah", 259, Week3 + 60 },
            { "Maine", 300, Week0 },
            { "Maine", 300, Week2 },
            { "Maine", 120, Week3 },
            { "NON-US", 270, Week2 },
            { "NON-US", 230, Week3 },
            { "NON-US", 280, Week3 },
            // A year and more before the newest week: in the figures, not in
            // the weeks shown.
            { "Wyoming", 150, Week0 - 60 * UtcWeek::Seconds },
            { "Wyoming", 290, Week0 - 60 * UtcWeek::Seconds },
        };
        ResultsSnapshot snapshot;
        // Every price goes into one snapshot, which then answers every row.
        for (const auto &submission : fixture)
            snapshot.record(
                submission.cents, Tollvane::stateIndex(submission.state).value(), submission.time);

        const auto words = subject.split(QLatin1Char(' '));
        const auto stateOf
            = [](const QString &code) { return StateCodes::stateOf(code.toStdString()).value(); };
        QString found;
        if (words[0] == QStringLiteral("tile")) {
            found = mapTiles(snapshot).value(words[1]);
        } else if (words[0] == QStringLiteral("week")) {
            const auto state = words[2] == QStringLiteral("all")
                ? std::nullopt
                : std::optional<std::size_t>(stateOf(words[2]));
            // Four weeks are shown, numbered 0 to 3; Wyoming's much older week is not among them.
            QCOMPARE(snapshot.weekly.weeks().size(), 4U);
            // medians() gives one optional per week shown, empty for a week without prices.
            const auto median = snapshot.weekly.medians(state).at(words[1].toUInt());
            found = median ? QStringLiteral("$") + QString::fromStdString(Money::dollars(*median))
                           : QStringLiteral("none");
        } else {
            // lastIndexOf, because NON-US itself holds a dash: "NON-US-230" splits into NON-US and
            // 230.
            const auto dash = words[1].lastIndexOf(QLatin1Char('-'));
            const auto state = stateOf(words[1].left(dash));
            // The sentence takes the state index, the price, the state's figures and the country's
            // figures.
            found = QString::fromStdString(ThanksNote::sentence(
                state, words[1].mid(dash + 1).toInt(), snapshot.states[state], snapshot.country()));
        }
        QCOMPARE(found, expected);
    }

    // A copy of the figures (the next snapshot) changes its weeks without
    // changing those of the snapshot it was copied from, which pages may
    // still be reading.
    void weeklyCopiesStayApart()
    {
        constexpr std::int64_t Monday = 1'797'206'400; // 2026-12-14 00:00 UTC
        const auto ohio = Tollvane::stateIndex("Ohio").value();
        ResultsSnapshot published;
        published.record(200, ohio, Monday);
        // A copy taken after one price. The records below go into the copy and must not reach
        // published.
        auto next = published;
        next.record(220, ohio, Monday + 60);
        next.record(240, ohio, Monday + UtcWeek::Seconds);
        using Medians = std::vector<std::optional<double>>;
        // published still shows a single week holding its one price.
        QCOMPARE(published.weekly.medians(ohio), (Medians { 200.0 }));
        // The copy has 200 and 220 in the first week, with median 210, and 240 alone in the next.
        QCOMPARE(next.weekly.medians(ohio), (Medians { 210.0, 240.0 }));
    }

    // The views a results query asks for; anything not exactly one of them
    // is none (the results page).
    void resultsViews_data()
    {
        // Only two queries read as a view: "show=" with a code, or "thanks=" with a code, a dash
        // and exactly three digits no higher than 300. Codes must be upper case as written, and
        // escapes are not decoded. A second parameter or an empty value makes the whole query
        // none.
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("view");
        QTest::newRow("a state") << QByteArray("show=CA") << QStringLiteral("state 5");
        QTest::newRow("NON-US") << QByteArray("show=NON-US") << QStringLiteral("state 0");
        QTest::newRow("thanks") << QByteArray("thanks=NY-237") << QStringLiteral("thanks 32 237");
        QTest::newRow("thanks from NON-US")
            << QByteArray("thanks=NON-US-100") << QStringLiteral("thanks 0 100");
        QTest::newRow("a state's name") << QByteArray("show=California") << QString();
        QTest::newRow("lower case") << QByteArray("thanks=ny-237") << QString();
        QTest::newRow("two digits") << QByteArray("thanks=NY-37") << QString();
        QTest::newRow("four digits") << QByteArray("thanks=NY-0237") << QString();
        QTest::newRow("above the range") << QByteArray("thanks=NY-301") << QString();
        QTest::newRow("no price") << QByteArray("thanks=NY") << QString();
        QTest::newRow("unknown code") << QByteArray("thanks=XX-237") << QString();
        QTest::newRow("percent-encoded") << QByteArray("thanks=%4EY-237") << QString();
        QTest::newRow("markup") << QByteArray("thanks=<b>-237") << QString();
        QTest::newRow("more after it") << QByteArray("show=CA&show=NY") << QString();
        QTest::newRow("empty") << QByteArray("show=") << QString();
    }

    void resultsViews()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, view);
        const auto text = query.toStdString();
        // Every row names a view parameter, so asksForView holds even where read() finds none.
        QVERIFY(ResultsAddress::asksForView(text));
        const auto read = ResultsAddress::read(text);
        QString shown;
        if (read && read->kind == ResultsAddress::Kind::State)
            shown = QStringLiteral("state %1").arg(read->stateIndex);
        else if (read)
            shown = QStringLiteral("thanks %1 %2").arg(read->stateIndex).arg(read->cents);
        QCOMPARE(shown, view);
        // For a thanks view, thanks() rebuilds the exact query with a leading "?", so writing an
        // address and reading it give back the same text.
        if (read && read->kind == ResultsAddress::Kind::Thanks)
            QCOMPARE(ResultsAddress::thanks(read->stateIndex, read->cents), "?" + text);
    }

    // A head and tail compressed once with a middle put between them make
    // one gzip stream of the whole text.
    void gzipSplice_data()
    {
        // The long row's 70,000 bytes exceed 65,535, the most a single stored deflate block holds,
        // so the middle must span blocks.
        QTest::addColumn<QByteArray>("middle");
        QTest::newRow("a sentence") << QByteArray("<p>$2.37 is 8¢ above New York's median</p>");
        QTest::newRow("nothing between") << QByteArray();
        QTest::newRow("longer than one stored block") << QByteArray(70'000, 'm');
    }

    void gzipSplice()
    {
        QFETCH(QByteArray, middle);
        const std::string head(5000, 'h');
        const std::string tail = "<footer>" + std::string(3000, 't') + "</footer>";
        // Head and tail are compressed when the GzipSplice is built; with() supplies only the
        // middle for this stream.
        const auto gzipped = GzipSplice(head, tail).with(middle.toStdString());
        // gunzip succeeds only for one complete stream that uses up all its input. A bad seam
        // between the pieces shows as "not gzip" or as wrong text.
        QCOMPARE(gunzip(gzipped), head + middle.toStdString() + tail);
    }

    void acceptsGzip_data()
    {
        // gzip is accepted in any case, alone, in a list or with a quality. A quality of zero,
        // whether written 0 or 0.000, refuses it. A different token that merely contains gzip does
        // not count, and an empty header accepts nothing.
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("alone") << QByteArray("gzip") << true;
        QTest::newRow("among others") << QByteArray("deflate, gzip, br") << true;
        QTest::newRow("any case") << QByteArray("GZip") << true;
        QTest::newRow("with a quality") << QByteArray("gzip;q=0.5") << true;
        QTest::newRow("refused") << QByteArray("br, gzip;q=0") << false;
        QTest::newRow("refused at length") << QByteArray("gzip; q=0.000") << false;
        QTest::newRow("not named") << QByteArray("deflate, br") << false;
        QTest::newRow("another name") << QByteArray("x-gzip2") << false;
        QTest::newRow("none") << QByteArray() << false;
    }

    void acceptsGzip()
    {
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(bool, accepted);
        QCOMPARE(EncodedAnswer::acceptsGzip(acceptEncoding.toStdString()), accepted);
    }

    void compressedOncePerChange_data()
    {
        using Answers = ResultsCache::Answers ResultsCache::Rendered::*;
        // Each row picks one of Rendered's three answers by pointer to member, so a single test
        // body covers the page, the JSON and the CSV.
        QTest::addColumn<Answers>("answers");
        QTest::newRow("results page") << &ResultsCache::Rendered::page;
        QTest::newRow("JSON") << &ResultsCache::Rendered::json;
        QTest::newRow("CSV") << &ResultsCache::Rendered::csv;
    }

    // Every request for unchanged figures is answered with the same
    // compressed bytes, made when the figures changed, not per request.
    void compressedOncePerChange()
    {
        using Answers = ResultsCache::Answers ResultsCache::Rendered::*;
        QFETCH(Answers, answers);
        constexpr int Requests = 5;
        SteppedStore store;
        ResultsCache cache(store);
        Request request;
        // Asks for gzip, so chosenFor picks the compressed form of each answer.
        request.set(boost::beast::http::field::accept_encoding, "gzip");

        const auto first = cache.current();
        // The compressed body must inflate to the plain body of the same answer.
        const auto &gzipped = ((*first).*answers).full.chosenFor(request);
        QCOMPARE(gunzip(std::string(gzipped.body())),
            std::string(((*first).*answers).full.plain().body()));
        for (int i = 0; i < Requests; ++i) {
            // Compared by address: each current() hands back the very same compressed object, not
            // an equal one made again.
            QCOMPARE(&((*cache.current()).*answers).full.chosenFor(request), &gzipped);
        }
        // Six calls to current() read the snapshot only once. Between changes the cache relies on
        // version(), which this store does not count.
        QCOMPARE(store.snapshotsRead(), 1);

        store.change();
        const auto second = cache.current();
        // After change(), the next current() renders anew, giving a different compressed object.
        QVERIFY(&((*second).*answers).full.chosenFor(request) != &gzipped);
        for (int i = 0; i < Requests; ++i) {
            // The same shared rendering comes back for every request until the next change, and
            // the snapshot is read just once more.
            QCOMPARE(cache.current(), second);
        }
        QCOMPARE(store.snapshotsRead(), 2);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerUnits);
} // namespace ServerUnitsTests

#include "tst_server_units.moc"
