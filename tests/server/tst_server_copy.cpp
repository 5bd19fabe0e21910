// `tollvane-server copy`: the submissions moved from SQLite to PostgreSQL
// and back, run as an operator runs it, with PostgreSQL started by the test.
#include "common/states.h"
#include "postgres_cluster.h"
#include "postgres_engine.h"
#include "server/store/postgres/postgres_connection.h"
#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_migrations.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QCryptographicHash>
#include <QtTest>
#include <map>
#include <tuple>

namespace ServerCopyTests {

using namespace Qt::StringLiterals;
using Tollvane::Server::PostgresConnection;
using Tollvane::Server::SqliteDatabase;
using Tollvane::Server::SqliteStatement;

namespace {
// Two minutes for each run of the server binary, which includes copying the whole fixture in
// either direction.
constexpr int CommandWaitMs = 120000;
// Past one progress line (every 100 000), in every state and at every price.
constexpr int FixtureRows = 123'457;
// Row i gets LowestCents + (i / states) % PriceSteps cents, so prices run from 100 to 300 cents,
// one cent apart.
constexpr int LowestCents = 100;
constexpr int PriceSteps = 201;
// Row i is submitted at FirstSubmittedAt + i * SecondsApart, so 123 457 rows span 11 975 329 s,
// about 19.8 weeks.
constexpr std::int64_t FirstSubmittedAt = 1'700'000'000;
// Apart enough that the fixture spans about twenty weeks.
constexpr std::int64_t SecondsApart = 97;
// Set on each PostgreSQL connection that reads a whole database back in one result.
constexpr std::chrono::minutes ReadDeadline { 5 };

using Row = std::tuple<std::int64_t, int, std::string, std::int64_t>;
using Counts = std::map<std::pair<std::string, int>, std::int64_t>;
using WeeklyCounts = std::map<std::tuple<std::int64_t, std::string, int>, std::int64_t>;

// What a database holds: its rows in id order, and its price counts and
// weekly counts summed over any stripes.
struct Held
{
    // Each Row is (id, cents, state, submitted_at). Rows are compared whole, so a changed field or
    // a shifted order fails the equality.
    std::vector<Row> rows;
    // Keyed by (state, cents).
    Counts counts;
    // Keyed by (week_start, state, cents).
    WeeklyCounts weekly;
};

Held heldIn(const QString &file)
{
    Held held;
    // The fixture is read here and hashed afterwards, so it is opened ReadOnly. SQLite's count
    // tables are read as they stand, one row per key; a repeated key would overwrite the earlier
    // value in the map.
    SqliteDatabase database(file.toStdString(), SqliteDatabase::Access::ReadOnly);
    SqliteStatement rows(
        database, "SELECT id, cents, state, submitted_at FROM submissions ORDER BY id");
    while (rows.step())
        held.rows.emplace_back(
            rows.integer(0), static_cast<int>(rows.integer(1)), rows.text(2), rows.integer(3));
    SqliteStatement counts(database, "SELECT state, cents, count FROM price_counts");
    while (counts.step())
        held.counts[{ counts.text(0), static_cast<int>(counts.integer(1)) }] = counts.integer(2);
    SqliteStatement weekly(database, "SELECT week_start, state, cents, count FROM weekly_counts");
    while (weekly.step())
        held.weekly[{ weekly.integer(0), weekly.text(1), static_cast<int>(weekly.integer(2)) }]
            = weekly.integer(3);
    return held;
}

Held heldIn(const std::string &url)
{
    Held held;
    // Unlike the SQLite reader, the count queries sum and group by key, so stripes of the same key
    // add up to the single figure SQLite holds.
    PostgresConnection connection(url);
    connection.setDeadline(ReadDeadline);
    const auto rows
        = connection.exec("SELECT id, cents, state, submitted_at FROM submissions ORDER BY id");
    for (int row = 0; row < rows.rows(); ++row)
        held.rows.emplace_back(rows.integer(row, 0), static_cast<int>(rows.integer(row, 1)),
            rows.text(row, 2), rows.integer(row, 3));
    const auto counts = connection.exec(
        "SELECT state, cents, SUM(count) FROM price_counts GROUP BY state, cents");
    for (int row = 0; row < counts.rows(); ++row)
        held.counts[{ counts.text(row, 0), static_cast<int>(counts.integer(row, 1)) }]
            = counts.integer(row, 2);
    const auto weekly = connection.exec("SELECT week_start, state, cents, SUM(count) FROM "
                                        "weekly_counts GROUP BY week_start, state, cents");
    for (int row = 0; row < weekly.rows(); ++row)
        held.weekly[{
            weekly.integer(row, 0), weekly.text(row, 1), static_cast<int>(weekly.integer(row, 2)) }]
            = weekly.integer(row, 3);
    return held;
}

std::int64_t postgresVersion(const std::string &url)
{
    // COALESCE turns an empty store_versions table into 0 instead of NULL. After a copy of the
    // fixture, the test expects this sum to equal FixtureRows.
    return PostgresConnection(url)
        .exec("SELECT COALESCE(SUM(version), 0) FROM store_versions")
        .integer(0, 0);
}

QByteArray fileHash(const QString &file)
{
    QFile content(file);
    // An unreadable file hashes to an empty array. Two missing files would therefore compare
    // equal, while a missing file and a real one never do.
    if (!content.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256);
}

// A migrated SQLite database of FixtureRows submissions spread over every
// state and, in each state, every price, and over weeks, with the counts the
// server keeps for them.
void makeFixture(const QString &file)
{
    // The full migration runs first, so the tables match what the server creates.
    SqliteDatabase database(file.toStdString());
    Tollvane::Server::SqliteMigrations::migrate(database);
    // A temporary lookup from k = 0 to states - 1 to each state's name, so the insert can turn i %
    // states into a name inside SQL.
    database.exec("CREATE TEMP TABLE fixture_states (k INTEGER PRIMARY KEY, name TEXT)");
    SqliteStatement state(database, "INSERT INTO fixture_states (k, name) VALUES (?, ?)");
    for (std::size_t i = 0; i < Tollvane::StateList.size(); ++i)
        state.bind(1, static_cast<std::int64_t>(i)).bind(2, Tollvane::StateList[i]).run();
    // All 123 457 inserts and both count tables go into one transaction, committed by the final
    // COMMIT.
    database.exec("BEGIN");
    // The recursive CTE yields i = 1 to FixtureRows, which become the ids. With 51 states (the
    // figure the copy's report is expected to give), each state gets about 2 420 rows. i / 51 then
    // walks each state through all 201 prices about twelve times.
    SqliteStatement fill(database, R"sql(
        WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO submissions (id, cents, state, submitted_at)
            SELECT i, ? + (i / ?) % ?, (SELECT name FROM fixture_states WHERE k = i % ?), ? + i * ?
            FROM n
        )sql");
    fill.bind(1, static_cast<std::int64_t>(FixtureRows))
        .bind(2, static_cast<std::int64_t>(LowestCents))
        .bind(3, static_cast<std::int64_t>(Tollvane::StateList.size()))
        .bind(4, static_cast<std::int64_t>(PriceSteps))
        .bind(5, static_cast<std::int64_t>(Tollvane::StateList.size()))
        .bind(6, FirstSubmittedAt)
        .bind(7, SecondsApart)
        .run();
    // Counts are derived from the rows just written, so the fixture is consistent. 259200 is three
    // days and 604800 one week. The epoch fell on a Thursday, so shifting by three days lands week
    // starts on Mondays: t = 0 gives (259200 / 604800) * 604800 - 259200 = -259200, the Monday
    // before.
    database.exec("INSERT INTO price_counts (state, cents, count) "
                  "SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;"
                  "INSERT INTO weekly_counts (week_start, state, cents, count) "
                  "SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, state, "
                  "cents, COUNT(*) FROM submissions GROUP BY week, state, cents;"
                  "COMMIT");
}

struct Finished
{
    // Left at -1 when the process does not finish in time, so checks for exit code 0 fail with
    // empty output.
    int exitCode = -1;
    QString out;
    QString err;
};

Finished copy(const QString &from, const QString &to)
{
    QProcess process;
    // The binary is run as an operator would run it, with source and target given as database
    // URLs.
    process.start(ServerProcess::binary(), { u"copy"_s, u"--from"_s, from, u"--to"_s, to });
    if (!process.waitForFinished(CommandWaitMs))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

QString sqliteUrl(const QString &file)
{
    // The form the copy command accepts for SQLite, as its own "--to wants sqlite:PATH" message
    // shows.
    return u"sqlite:"_s + file;
}

// /api/results.json of a server started on url.
QByteArray figuresOn(const QString &url)
{
    ServerProcess server({ u"--database"_s, url });
    // On failure, the server's log is returned in place of the figures, so the comparison that
    // uses it fails and shows why.
    if (!server.start())
        return "the server did not start: " + server.log().toUtf8();
    return ServerClient(server.port()).get("/api/results.json").body;
}
} // namespace

class TestServerCopy : public QObject
{
    Q_OBJECT

    PostgresCluster m_cluster;
    bool m_postgres = false;
    QTemporaryDir m_dir;
    // One counter is shared by freshFile and freshDatabase, so every name is unique across both: a
    // first database is tollvane_copy_1, and the next file is copy-2.sqlite.
    int m_databases = 0;

    QString fixture() const { return m_dir.filePath(u"fixture.sqlite"_s); }

    QString freshFile() { return m_dir.filePath(u"copy-%1.sqlite"_s.arg(++m_databases)); }

    std::string freshDatabase()
    {
        return PostgresEngine::createDatabase(m_cluster, u"tollvane_copy_%1"_s.arg(++m_databases));
    }

private Q_SLOTS:
    // The fixture is built once and shared by every test. A cluster that cannot start only skips
    // the PostgreSQL cases; the SQLite ones still run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeFixture(fixture());
        m_postgres = m_cluster.create();
    }

    // SQLite to PostgreSQL and back: the same rows, counts (weekly ones too)
    // and figures at every end, progress said on the way, and the source
    // left as it was.
    void copyToPostgresAndBack()
    {
        if (!m_postgres)
            QSKIP(qPrintable(u"PostgreSQL cannot start here: "_s + m_cluster.why()));
        const auto source = heldIn(fixture());
        QCOMPARE(static_cast<int>(source.rows.size()), FixtureRows);
        // Every state has every price: states times 201 distinct (state, cents) keys.
        QCOMPARE(source.counts.size(), Tollvane::StateList.size() * PriceSteps);
        // Each state's prices spread over several weeks.
        QVERIFY(source.weekly.size() > source.counts.size());
        const auto sourceHash = fileHash(fixture());

        const auto middle = freshDatabase();
        const auto there = copy(sqliteUrl(fixture()), QString::fromStdString(middle));
        QVERIFY2(there.exitCode == 0, qPrintable(there.err));
        // stdout holds the single summary line. stderr holds exactly one progress line, since 123
        // 457 passes only one multiple of 100 000.
        QCOMPARE(there.out.count(u'\n'), 1);
        QVERIFY2(there.out.startsWith(u"copied %1 submissions (51 states)"_s.arg(FixtureRows)),
            qPrintable(there.out));
        QCOMPARE(there.err, u"copied 100000 of %1 submissions\n"_s.arg(FixtureRows));
        QCOMPARE(fileHash(fixture()), sourceHash);
        const auto inPostgres = heldIn(middle);
        QVERIFY(inPostgres.rows == source.rows);
        QVERIFY(inPostgres.counts == source.counts);
        QVERIFY(inPostgres.weekly == source.weekly);
        // The fixture's source file is unchanged, and the PostgreSQL copy matches it row for row,
        // count for count and week for week.
        QCOMPARE(postgresVersion(middle), FixtureRows);

        const auto end = freshFile();
        // Copying back goes into a new SQLite file, and the PostgreSQL source must still hold
        // every row afterwards.
        const auto back = copy(QString::fromStdString(middle), sqliteUrl(end));
        QVERIFY2(back.exitCode == 0, qPrintable(back.err));
        const auto returned = heldIn(end);
        QVERIFY(returned.rows == source.rows);
        QVERIFY(returned.counts == source.counts);
        QVERIFY(returned.weekly == source.weekly);
        QVERIFY(heldIn(middle).rows == source.rows);

        // The figures served from each of the three databases must be byte for byte the same. The
        // first must also show the full count.
        const auto figures = figuresOn(sqliteUrl(fixture()));
        QVERIFY2(figures.contains("\"count\":" + QByteArray::number(FixtureRows) + ","),
            figures.constData());
        QCOMPARE(figuresOn(QString::fromStdString(middle)), figures);
        QCOMPARE(figuresOn(sqliteUrl(end)), figures);
    }

    // A second copy into a database that holds submissions is refused with
    // one line, and the database is left exactly as the first copy made it.
    void copyIntoAHeldDatabaseIsRefused_data()
    {
        QTest::addColumn<bool>("postgres");

        QTest::newRow("into SQLite") << false;
        QTest::newRow("into PostgreSQL") << true;
    }

    void copyIntoAHeldDatabaseIsRefused()
    {
        QFETCH(bool, postgres);

        if (postgres && !m_postgres)
            QSKIP(qPrintable(u"PostgreSQL cannot start here: "_s + m_cluster.why()));
        const auto file = freshFile();
        // For SQLite the URL stays empty. For each kind, only the matching before/after figure
        // (version sum or file hash) is compared below; the other is a placeholder 0 or an empty
        // array.
        const auto url = postgres ? freshDatabase() : std::string();
        const auto target = postgres ? QString::fromStdString(url) : sqliteUrl(file);
        const auto held = [&] { return postgres ? heldIn(url) : heldIn(file); };
        const auto first = copy(sqliteUrl(fixture()), target);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const auto before = held();
        const auto versionBefore = postgres ? postgresVersion(url) : 0;
        const auto hashBefore = postgres ? QByteArray() : fileHash(file);

        // The same fixture is copied a second time into the filled target. It must exit 1 with
        // nothing on stdout and exactly one line on stderr naming how many submissions the target
        // already holds.
        const auto second = copy(sqliteUrl(fixture()), target);
        QCOMPARE(second.exitCode, 1);
        QVERIFY(second.out.isEmpty());
        QCOMPARE(second.err.count(u'\n'), 1);
        QVERIFY2(second.err.contains(u"already holds %1 submissions"_s.arg(FixtureRows)),
            qPrintable(second.err));
        const auto after = held();
        QVERIFY(after.rows == before.rows);
        QVERIFY(after.counts == before.counts);
        // PostgreSQL has no file to hash, so its version sum stands in for "unchanged"; SQLite is
        // checked byte for byte.
        if (postgres)
            QCOMPARE(postgresVersion(url), versionBefore);
        else
            QCOMPARE(fileHash(file), hashBefore);
    }

    void copyArgumentsAreChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // Each case must exit 1 with a single line on stderr containing its message. The
        // missing-source case names only the source, although neither path exists.
        QTest::newRow("no target") << QStringList { u"copy"_s, u"--from"_s, u"sqlite:a"_s }
                                   << u"copy needs --from URL and --to URL"_s;
        QTest::newRow("not a database URL") << QStringList { u"copy"_s, u"--from"_s, u"sqlite:a"_s,
            u"--to"_s, u"mysql://x"_s } << u"--to wants sqlite:PATH"_s;
        QTest::newRow("the same database twice")
            << QStringList { u"copy"_s, u"--from"_s, u"sqlite:a"_s, u"--to"_s, u"sqlite:a"_s }
            << u"copy needs two different databases"_s;
        QTest::newRow("a missing source") << QStringList { u"copy"_s, u"--from"_s,
            u"sqlite:/nonexistent/a.sqlite"_s, u"--to"_s, u"sqlite:/nonexistent/b.sqlite"_s }
                                          << u"there is no database at /nonexistent/a.sqlite"_s;
    }

    void copyArgumentsAreChecked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        QProcess process;
        // Arguments go to the binary unchanged, unlike copy(), so malformed command lines can be
        // tried.
        process.start(ServerProcess::binary(), arguments);
        QVERIFY(process.waitForFinished(CommandWaitMs));
        QCOMPARE(process.exitCode(), 1);
        const auto said = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(said.count(u'\n'), 1);
        QVERIFY2(said.contains(message), qPrintable(said));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerCopy);
} // namespace ServerCopyTests

#include "tst_server_copy.moc"
