// The stores, with one set of expectations run on both engines (SQLite
// always, PostgreSQL on a cluster the test starts itself, where it can):
// migrations, one-time nonces and their retention, the figures' version,
// and that nothing a client was told is stored is lost when the server is
// killed. Then what only the SQLite engine has: the data folder it keeps
// for itself, its journal mode and its damaged-file check.
#include "postgres_cluster.h"
#include "postgres_engine.h"
#include "server/config/secret_file.h"
#include "server/crypto/hmac.h"
#include "server/crypto/hmac_key.h"
#include "server/results/system_clock.h"
#include "server/results/utc_week.h"
#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_migrations.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server_client.h"
#include "server_process.h"
#include "sqlite_engine.h"
#include "store_checks.h"
#include "support/testsuite.h"

#include <QtTest>
#include <future>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace ServerStorageTests {

using namespace Tollvane::Server;
using namespace StoreChecks;

namespace {
constexpr std::chrono::seconds Retention { 7200 };
constexpr int BurstSize = 240;
constexpr int BurstClients = 6;
// The server is stopped once this many submissions have been answered.
constexpr int StopAfter = 60;
// Servers started on one new data folder at the same moment.
constexpr int SimultaneousStarts = 10;
// The bound on waiting for servers to start or give up (sanitized builds on
// shared cores start slowly).
constexpr int StartsTimeoutMs = 90000;
constexpr int PollMs = 20;
// Connections of a PostgreSQL store: two writers beside the reader.
constexpr std::size_t PoolSize = 3;
// One writer: each submission waited for is a commit of its own.
constexpr std::size_t OneWriterPool = 2;
// Long enough that every nonce a test uses is kept.
constexpr auto KeepAll = std::chrono::seconds::max() / 2;

std::int64_t single(SqliteDatabase &database, const char *sql)
{
    SqliteStatement query(database, sql);
    return query.step() ? query.integer(0) : -1;
}

// What servers once kept with each submission: a keyed hash of the
// sender's address, its key made for the day from the permanent secret
// key. Whoever holds the data folder could recompute it for every address.
std::string formerClientHash(
    const std::string &secret, const std::string &address, std::int64_t day)
{
    constexpr std::size_t HashBytes = 16;
    const Crypto::HmacKey permanent(secret);
    const Crypto::HmacKey ofTheDay(permanent.mac("client-address|" + std::to_string(day)));
    return Crypto::toHex(ofTheDay.mac(address).substr(0, HashBytes));
}

QByteArray contentsOf(const QString &file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
}

// A server on folder whose standard error goes to logFile.
std::unique_ptr<QProcess> startOn(const QString &folder, const QString &logFile)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(logFile);
    process->start(ServerProcess::binary(),
        { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"),
            folder });
    return process;
}

QString readAll(const QString &file)
{
    QFile log(file);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The refusal of a server whose data folder another one holds.
QString inUseBy(const QString &folder, qint64 pid)
{
    return QStringLiteral("tollvane-server: the data folder %1 is in use by another "
                          "tollvane-server (pid %2)\n")
        .arg(folder)
        .arg(pid);
}

quint16 listeningPort(const QString &log)
{
    static const QRegularExpression listening(
        QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    return listening.match(log).captured(1).toUShort();
}

std::int64_t countMismatches(SqliteDatabase &database)
{
    return single(database, CountMismatches);
}

} // namespace

class TestServerStorage : public QObject
{
    Q_OBJECT

private:
    PostgresCluster m_cluster;
    bool m_postgres = false;
    int m_databases = 0;

    // The rows of a test that runs on both engines.
    static void engineRows()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }

    // Whether the engine can run here (PostgreSQL needs its cluster).
    bool available(bool postgres) const { return !postgres || m_postgres; }
    QString unavailable() const
    {
        return QStringLiteral("PostgreSQL cannot start here: ") + m_cluster.why();
    }

    // A new database of the engine's own.
    std::unique_ptr<StoreEngine> engineFor(bool postgres, std::size_t poolSize = PoolSize)
    {
        if (!postgres)
            return std::make_unique<SqliteEngine>();
        return std::make_unique<PostgresEngine>(
            m_cluster, QStringLiteral("store_%1").arg(++m_databases), poolSize);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Only the PostgreSQL rows need it; they skip when it cannot start.
        m_postgres = m_cluster.create();
    }

    void migratesAnEmptyDatabase_data() { engineRows(); }

    void migratesAnEmptyDatabase()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        {
            const auto store = engine->open(Retention);
            QVERIFY(store->healthy());
            QCOMPARE(store->snapshot()->country().total(), 0U);
        }
        QCOMPARE(engine->currentVersion(), engine->latestVersion());
        QCOMPARE(engine->single("SELECT COUNT(*) FROM price_counts"), 0);
    }

    void migratesTheSchemaBeforeCounts_data() { engineRows(); }

    // A database from before the price counts: the counts are built from the
    // submissions it kept, the figures come out right, the nonces it had
    // used (within the retention) stay used and the version of the figures
    // starts from the submissions kept.
    void migratesTheSchemaBeforeCounts()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        engine->migrate(1);
        engine->exec("INSERT INTO submissions (cents, state, submitted_at, client_hash) VALUES"
                     " (200, 'Ohio', 1000, 'a'), (250, 'Ohio', 1001, 'b'),"
                     " (250, 'Ohio', 1002, 'c'), (199, 'New York', 1003, 'd')");
        // Used now, so that it is within the retention when the store opens.
        engine->exec("INSERT INTO used_nonces (nonce, used_at) VALUES ('nonce-1', "
            + std::to_string(SystemClock().seconds()) + ")");
        {
            const auto store = engine->open(Retention);
            QCOMPARE(store->version(), 4U);
            QCOMPARE(submitAndWait(*store, { 200, stateOf("Ohio"), 1004, "nonce-1" }),
                SubmissionStore::Outcome::AlreadyRecorded);
            const auto snapshot = store->snapshot();
            const auto ohio = snapshot->states[stateOf("Ohio")];
            QCOMPARE(ohio.total(), 3U);
            QCOMPARE(ohio.median().value(), 250.0);
            QCOMPARE(ohio.countAt(250), 2U);
            QCOMPARE(snapshot->lastTime[stateOf("Ohio")].value(), 1002);
            QCOMPARE(snapshot->country().total(), 4U);
            QCOMPARE(snapshot->recent.front().cents, 199);
            QCOMPARE(submitAndWait(*store, { 250, stateOf("Ohio"), 1004, "after" }),
                SubmissionStore::Outcome::Recorded);
            QCOMPARE(store->version(), 5U);
            QCOMPARE(store->snapshot()->states[stateOf("Ohio")].countAt(250), 3U);
        }
        QCOMPARE(engine->currentVersion(), engine->latestVersion());
        QCOMPARE(engine->single(CountMismatches), 0);
    }

    void migratesTheSchemaBeforeWeeklyCounts_data() { engineRows(); }

    // A database from before the weekly counts: they are built from the
    // kept submissions (a week from Monday 00:00 UTC), every commit adds to
    // them in its own transaction, and the snapshot holds the newest weeks
    // only, the same after a restart as while the store ran.
    void migratesTheSchemaBeforeWeeklyCounts()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        constexpr std::int64_t Monday = 1'797'206'400; // 2026-12-14 00:00 UTC
        constexpr std::int64_t Week = UtcWeek::Seconds;
        const auto engine = engineFor(postgres);
        engine->migrate(engine->latestVersion() - 1);
        engine->exec("INSERT INTO submissions (cents, state, submitted_at) VALUES"
                     " (200, 'Ohio', "
            + std::to_string(Monday - 1) + "), (220, 'Ohio', " + std::to_string(Monday)
            + "), (240, 'Ohio', " + std::to_string(Monday + Week - 1) + "), (150, 'Ohio', "
            + std::to_string(Monday - 60 * Week) + ")");
        engine->exec("INSERT INTO price_counts (state, cents, count)"
                     " SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents");
        const auto ohio = stateOf("Ohio");
        // Oldest first: the week before Monday, then Monday's.
        const std::vector<std::optional<double>> migrated { 200.0, 230.0 };
        {
            const auto store = engine->open(KeepAll);
            const auto snapshot = store->snapshot();
            QCOMPARE(
                snapshot->weekly.weeks(), (std::vector<std::int64_t> { Monday - Week, Monday }));
            QCOMPARE(snapshot->weekly.medians(ohio), migrated);
            QCOMPARE(engine->single(CountMismatches), 0);
            // Two weeks on, a week without submissions between.
            QCOMPARE(submitAndWait(*store, { 260, ohio, Monday + 2 * Week, "nonce-1" }),
                SubmissionStore::Outcome::Recorded);
        }
        QCOMPARE(engine->single(CountMismatches), 0);
        QCOMPARE(engine->single("SELECT COUNT(*) FROM weekly_counts"), 5);
        const auto store = engine->open(KeepAll);
        const std::vector<std::optional<double>> afterCommit { 200.0, 230.0, std::nullopt, 260.0 };
        QCOMPARE(store->snapshot()->weekly.medians(ohio), afterCommit);
        QCOMPARE(store->snapshot()->weekly.medians(std::nullopt), afterCommit);
    }

    void refusesANewerSchema_data() { engineRows(); }

    void refusesANewerSchema()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        engine->migrate(engine->latestVersion());
        engine->exec("INSERT INTO schema_version (version) VALUES (99)");
        try {
            engine->open(Retention);
            QFAIL("a newer schema was opened");
        } catch (const std::runtime_error &error) {
            QVERIFY(QByteArray(error.what()).contains("newer than this server knows"));
        }
    }

    void usedNoncesStayWithinTheirRetention_data() { engineRows(); }

    // Nonces are forgotten as the store runs, never one still within its
    // retention: PostgreSQL's commits forget those that left it, SQLite's
    // forget a whole generation once per retention, so its tables hold
    // between one and two retentions' worth however long the store runs.
    void usedNoncesStayWithinTheirRetention()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        constexpr std::chrono::seconds ShortRetention { 100 };
        constexpr int Submissions = 300;
        constexpr std::int64_t Start = 1'000'000;
        const auto engine = engineFor(postgres, OneWriterPool);
        const auto store = engine->open(ShortRetention);
        for (int i = 0; i < Submissions; ++i) {
            const Submission submission { 200, stateOf("Ohio"), Start + i,
                "nonce-" + std::to_string(i) };
            QCOMPARE(submitAndWait(*store, submission), SubmissionStore::Outcome::Recorded);
            const auto retention = ShortRetention.count();
            if (i >= retention) {
                const Submission oldestKept { 200, stateOf("Ohio"), Start + i,
                    "nonce-" + std::to_string(i - retention) };
                QCOMPARE(
                    submitAndWait(*store, oldestKept), SubmissionStore::Outcome::AlreadyRecorded);
            }
            // Those used within the retention before the newest, both ends
            // in; SQLite also keeps the rest of the generation before.
            const std::int64_t kept = postgres || i < retention
                ? std::min<std::int64_t>(i + 1, retention + 1)
                : retention + i % retention + 1;
            QCOMPARE(engine->single("SELECT COUNT(*) FROM used_nonces"), kept);
        }
        store->close();
    }

    void theVersionGrowsAcrossRestarts_data() { engineRows(); }

    // The figures' version (the JSON's "version", and part of the entity
    // tags) goes on from where it was when the store opens again.
    void theVersionGrowsAcrossRestarts()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        {
            const auto store = engine->open(KeepAll);
            QCOMPARE(submitAndWait(*store, { 200, stateOf("Ohio"), 1000, "nonce-1" }),
                SubmissionStore::Outcome::Recorded);
            QCOMPARE(store->version(), 1U);
        }
        const auto store = engine->open(KeepAll);
        QCOMPARE(store->version(), 1U);
        QCOMPARE(store->snapshot()->version, 1U);
        QCOMPARE(submitAndWait(*store, { 210, stateOf("Ohio"), 1001, "nonce-1" }),
            SubmissionStore::Outcome::AlreadyRecorded);
        QCOMPARE(store->version(), 1U);
        QCOMPARE(submitAndWait(*store, { 210, stateOf("Ohio"), 1001, "nonce-2" }),
            SubmissionStore::Outcome::Recorded);
        QCOMPARE(store->version(), 2U);
        QCOMPARE(store->snapshot()->version, 2U);
    }

    void aNonceCountsOnceAcrossRestarts_data() { engineRows(); }

    void aNonceCountsOnceAcrossRestarts()
    {
        QFETCH(bool, postgres);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        const Submission submission { 237, stateOf("New York"), 1'000'000, "nonce-1" };
        {
            const auto store = engine->open(Retention);
            QCOMPARE(submitAndWait(*store, submission), SubmissionStore::Outcome::Recorded);
            QCOMPARE(submitAndWait(*store, submission), SubmissionStore::Outcome::AlreadyRecorded);
            QCOMPARE(store->version(), 1U);
        }
        const auto store = engine->open(KeepAll);
        QCOMPARE(submitAndWait(*store, submission), SubmissionStore::Outcome::AlreadyRecorded);
        QCOMPARE(store->snapshot()->states[stateOf("New York")].total(), 1U);
    }

    void aTransactionEndsCommittedOrRolledBack_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("commit");
        QTest::newRow("SQLite, committed") << false << true;
        QTest::newRow("SQLite, left uncommitted") << false << false;
        QTest::newRow("PostgreSQL, committed") << true << true;
        QTest::newRow("PostgreSQL, left uncommitted") << true << false;
    }

    // A transaction guard keeps what it wrote once committed, and rolls it
    // back when it ends without commit() (as when a statement throws).
    void aTransactionEndsCommittedOrRolledBack()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, commit);
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        const auto engine = engineFor(postgres);
        engine->migrate(engine->latestVersion());
        engine->execInTransaction("INSERT INTO schema_version (version) VALUES (99)", commit);
        QCOMPARE(engine->single("SELECT COUNT(*) FROM schema_version WHERE version = 99"),
            commit ? 1 : 0);
    }

    // Opened, the SQLite file is kept in WAL mode.
    void sqliteKeepsItsFileInWalMode()
    {
        SqliteEngine engine;
        engine.open(Retention)->close();
        SqliteDatabase database(engine.file());
        SqliteStatement mode(database, "PRAGMA journal_mode");
        QVERIFY(mode.step());
        QCOMPARE(QString::fromStdString(mode.text(0)), QStringLiteral("wal"));
    }

    // A second server on a folder in use exits at once with one line that
    // names the folder and the server holding it; the first one goes on.
    void aSecondServerOnTheFolderIsRefused()
    {
        ServerProcess first;
        QVERIFY2(first.start(), qPrintable(first.log()));
        QTemporaryDir logs;
        const auto logFile = logs.filePath(QStringLiteral("second.log"));
        const auto second = startOn(first.dataDir(), logFile);
        QVERIFY(second->waitForFinished(StartsTimeoutMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        QCOMPARE(readAll(logFile), inUseBy(first.dataDir(), first.process().processId()));
        QCOMPARE(ServerClient(first.port()).submit("2.49", "Texas").status, 303);
        QCOMPARE(first.terminate(), 0);
    }

    // Servers started together on a folder that does not exist yet: exactly
    // one of them makes it and serves, every other one is refused cleanly.
    void oneOfSimultaneousFirstStartsServes()
    {
        QTemporaryDir dir;
        const auto folder = dir.filePath(QStringLiteral("data"));
        std::vector<std::unique_ptr<QProcess>> servers;
        for (int i = 0; i < SimultaneousStarts; ++i)
            servers.push_back(
                startOn(folder, dir.filePath(QStringLiteral("server-%1.log").arg(i))));
        const auto logOf = [&](std::size_t i) {
            return readAll(dir.filePath(QStringLiteral("server-%1.log").arg(i)));
        };
        const auto running = [&] {
            std::vector<std::size_t> indices;
            for (std::size_t i = 0; i < servers.size(); ++i)
                if (servers[i]->state() != QProcess::NotRunning)
                    indices.push_back(i);
            return indices;
        };
        QDeadlineTimer deadline(StartsTimeoutMs);
        while (!deadline.hasExpired()) {
            for (auto &server : servers)
                server->waitForFinished(PollMs);
            const auto left = running();
            if (left.empty() || (left.size() == 1 && listeningPort(logOf(left.front())) != 0))
                break;
        }
        const auto left = running();
        QCOMPARE(left.size(), std::size_t(1));
        const auto winner = left.front();
        const auto port = listeningPort(logOf(winner));
        QVERIFY2(port != 0, qPrintable(logOf(winner)));
        for (std::size_t i = 0; i < servers.size(); ++i) {
            if (i == winner)
                continue;
            QCOMPARE(servers[i]->exitCode(), 1);
            QCOMPARE(logOf(i), inUseBy(folder, servers[winner]->processId()));
        }
        QCOMPARE(ServerClient(port).submit("2.49", "Texas").status, 303);
        ::kill(static_cast<pid_t>(servers[winner]->processId()), SIGTERM);
        QVERIFY(servers[winner]->waitForFinished(StartsTimeoutMs));
        QCOMPARE(servers[winner]->exitCode(), 0);
    }

    void takesOnlyAFolderItMayUse_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("foreignFile");
        QTest::addColumn<bool>("serves");
        QTest::addColumn<int>("mode");
        QTest::newRow("a new folder is made for the owner only")
            << false << QString() << true << 0700;
        QTest::newRow("an empty folder keeps its mode") << true << QString() << true << 0755;
        QTest::newRow("a folder of web pages is refused")
            << true << QStringLiteral("index.html") << false << 0755;
    }

    // The server narrows the permissions of a folder it makes, never of one
    // it was given, and keeps out of a folder that holds other files.
    void takesOnlyAFolderItMayUse()
    {
        QFETCH(bool, exists);
        QFETCH(QString, foreignFile);
        QFETCH(bool, serves);
        QFETCH(int, mode);

        ServerProcess server;
        const QByteArray page = "<p>not the server's</p>\n";
        const auto folder = server.dataDir().toStdString();
        if (exists) {
            QVERIFY(QDir().mkpath(server.dataDir()));
            QCOMPARE(::chmod(folder.c_str(), 0755), 0);
        }
        if (!foreignFile.isEmpty()) {
            QFile file(server.dataDir() + QLatin1Char('/') + foreignFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(page);
        }
        QCOMPARE(server.start(), serves);
        if (serves) {
            QCOMPARE(ServerClient(server.port()).submit("2.49", "Texas").status, 303);
            QCOMPARE(server.terminate(), 0);
        } else {
            QVERIFY(server.process().waitForFinished(StartsTimeoutMs));
            QCOMPARE(server.process().exitCode(), 1);
            QCOMPARE(server.log(),
                QStringLiteral("tollvane-server: the data folder %1 holds files that are not the "
                               "server's (%2); give --data-dir an empty or new folder\n")
                    .arg(server.dataDir(), foreignFile));
            QDir kept(server.dataDir());
            QCOMPARE(kept.entryList(QDir::Files | QDir::Hidden), QStringList { foreignFile });
            QFile file(kept.filePath(foreignFile));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), page);
        }
        struct stat status
        {
        };
        QCOMPARE(::stat(folder.c_str(), &status), 0);
        QCOMPARE(static_cast<int>(status.st_mode & 0777), mode);
    }

    void noAddressCanBeRecomputed_data()
    {
        QTest::addColumn<bool>("fromBefore");
        QTest::newRow("a new data folder") << false;
        QTest::newRow("a folder whose rows kept address hashes") << true;
    }

    // Nothing in the data folder, the secret key included, lets anyone find
    // out who sent a submission: no column about the sender is left, and no
    // hash of the address the submissions came from is anywhere in its files.
    void noAddressCanBeRecomputed()
    {
        QFETCH(bool, fromBefore);
        constexpr int OldRows = 300;
        constexpr int NewRows = 3;
        const std::string address = "127.0.0.1";
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())
                               .time_since_epoch()
                               .count();
        ServerProcess server({ QStringLiteral("--rate-limit"), QStringLiteral("0") });
        const auto folder = std::filesystem::path(server.dataDir().toStdString());
        if (fromBefore) {
            QVERIFY(QDir().mkpath(server.dataDir()));
            QFile key(server.dataDir() + QLatin1Char('/') + QLatin1String(SecretFile::FileName));
            QVERIFY(key.open(QIODevice::WriteOnly));
            key.write(QByteArray::fromStdString(Crypto::randomBytes(SecretFile::KeySize)));
            key.close();
            const auto secret = contentsOf(key.fileName()).toStdString();
            SqliteDatabase database(folder / "tollvane.sqlite");
            database.exec("PRAGMA journal_mode=WAL");
            SqliteMigrations::migrate(database, 1);
            SqliteStatement keep(database,
                "INSERT INTO submissions (cents, state, submitted_at, client_hash) "
                "VALUES (?, 'Ohio', ?, ?)");
            for (int i = 0; i < OldRows; ++i) {
                keep.reset();
                keep.bind(1, static_cast<std::int64_t>(100 + i % 201))
                    .bind(2, static_cast<std::int64_t>(1000 + i))
                    .bind(3, formerClientHash(secret, address, today - 1 + i % 2))
                    .run();
            }
        }
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        for (int i = 0; i < NewRows; ++i)
            QCOMPARE(client.submit("2.49", "Texas").status, 303);
        QCOMPARE(server.terminate(), 0);

        const auto secret
            = contentsOf(server.dataDir() + QLatin1Char('/') + QLatin1String(SecretFile::FileName))
                  .toStdString();
        QCOMPARE(secret.size(), SecretFile::KeySize);
        const QDir kept(server.dataDir());
        for (const auto &file : kept.entryList(QDir::Files | QDir::Hidden)) {
            const auto bytes = contentsOf(kept.filePath(file));
            for (std::int64_t day = today - 1; day <= today + 1; ++day)
                QVERIFY2(!bytes.contains(
                             QByteArray::fromStdString(formerClientHash(secret, address, day))),
                    qPrintable(file));
        }
        SqliteDatabase database(folder / "tollvane.sqlite");
        SqliteStatement columns(
            database, "SELECT group_concat(name, ',') FROM pragma_table_info('submissions')");
        QVERIFY(columns.step());
        QCOMPARE(columns.text(0), std::string("id,cents,state,submitted_at"));
        QCOMPARE(single(database, KeptCount), (fromBefore ? OldRows : 0) + NewRows);
        QCOMPARE(countMismatches(database), 0);
    }

    void refusesADamagedDatabase_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("intact") << false;
        QTest::newRow("a page in the middle overwritten") << true;
    }

    // A database file with a page in its middle overwritten is refused at
    // start with a clear line, however little of it starting up reads.
    void refusesADamagedDatabase()
    {
        QFETCH(bool, damaged);
        constexpr int Rows = 3000;
        ServerProcess server;
        QVERIFY(QDir().mkpath(server.dataDir()));
        const auto file = std::filesystem::path(server.dataDir().toStdString()) / "tollvane.sqlite";
        {
            SqliteDatabase database(file);
            SqliteMigrations::migrate(database);
            database.exec("BEGIN");
            SqliteStatement keep(database,
                "INSERT INTO submissions (cents, state, submitted_at) VALUES (?, 'Ohio', ?)");
            for (int i = 0; i < Rows; ++i) {
                keep.bind(1, static_cast<std::int64_t>(100 + i % 201))
                    .bind(2, static_cast<std::int64_t>(1000 + i))
                    .run();
            }
            database.exec("INSERT INTO price_counts (state, cents, count) SELECT state, cents, "
                          "COUNT(*) FROM submissions GROUP BY state, cents; COMMIT");
        }
        if (damaged) {
            SqliteDatabase database(file);
            const auto pageSize = single(database, "PRAGMA page_size");
            const auto pages = single(database, "PRAGMA page_count");
            QFile opened(QString::fromStdString(file.string()));
            QVERIFY(opened.open(QIODevice::ReadWrite));
            QVERIFY(opened.seek((pages / 2) * pageSize));
            QCOMPARE(opened.write(QByteArray(static_cast<qsizetype>(pageSize), '\xff')), pageSize);
        }
        QCOMPARE(server.start(), !damaged);
        if (damaged) {
            QVERIFY(server.process().waitForFinished(StartsTimeoutMs));
            QCOMPARE(server.process().exitCode(), 1);
            const auto log = server.log();
            QVERIFY2(log.startsWith(QStringLiteral("tollvane-server: the database %1 is damaged (")
                                        .arg(QString::fromStdString(file.string())))
                    && log.endsWith(QStringLiteral("); restore it from a backup\n"))
                    && log.count(QLatin1Char('\n')) == 1,
                qPrintable(log));
        } else {
            QCOMPARE(ServerClient(server.port()).get("/healthz").status, 200);
            QCOMPARE(server.terminate(), 0);
        }
    }

    void stoppedDuringABurst_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("graceful");
        QTest::newRow("SQLite, kill -9") << false << false;
        QTest::newRow("SQLite, SIGTERM") << false << true;
        QTest::newRow("PostgreSQL, kill -9") << true << false;
        QTest::newRow("PostgreSQL, SIGTERM") << true << true;
    }

    // Stopped in the middle of a burst: every submission that was answered
    // with a 303 is kept, and the counts agree with the kept rows.
    void stoppedDuringABurst()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, graceful);
        QStringList arguments { QStringLiteral("--rate-limit"), QStringLiteral("0") };
        if (!available(postgres))
            QSKIP(qPrintable(unavailable()));
        std::unique_ptr<PostgresEngine> database;
        if (postgres) {
            database = std::make_unique<PostgresEngine>(
                m_cluster, QStringLiteral("burst_%1").arg(++m_databases), PoolSize);
            arguments << QStringLiteral("--database") << QString::fromStdString(database->url());
        }
        ServerProcess server { arguments };
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());

        // Every submission of the burst is a different price/state pair.
        struct Planned
        {
            QByteArray price;
            QByteArray state;
            QByteArray body;
        };
        std::vector<Planned> planned;
        const QList<QByteArray> states { "Ohio", "New+York", "Texas" };
        for (int i = 0; i < BurstSize; ++i) {
            const int cents = 100 + i % 201;
            const auto price = QByteArray::number(cents / 100) + '.'
                + QByteArray::number(cents % 100).rightJustified(2, '0');
            const auto state = states[i / 201];
            planned.push_back({ price, state,
                "price=" + price + "&state=" + state + "&token=" + client.token(price, state) });
        }

        std::mutex mutex;
        std::vector<int> confirmed;
        std::atomic<bool> stop { false };
        std::vector<std::thread> clients;
        for (int c = 0; c < BurstClients; ++c) {
            clients.emplace_back([&, c] {
                const ServerClient own(server.port());
                for (int i = c; i < BurstSize && !stop; i += BurstClients) {
                    if (own.post(planned[static_cast<std::size_t>(i)].body).status == 303) {
                        std::lock_guard lock(mutex);
                        confirmed.push_back(i);
                    }
                }
            });
        }
        QDeadlineTimer deadline(ServerProcess::StartTimeoutMs);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (confirmed.size() >= StopAfter || deadline.hasExpired())
                    break;
            }
            QThread::msleep(1);
        }
        if (graceful)
            QCOMPARE(server.terminate(), 0);
        else
            server.kill();
        stop = true;
        for (auto &thread : clients)
            thread.join();
        QVERIFY(confirmed.size() >= StopAfter);

        // The restarted server recovers the database and serves the same figures.
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY(ServerClient(server.port()).get("/healthz").status == 200);
        QCOMPARE(server.terminate(), 0);

        std::unique_ptr<StoreEngine> kept;
        if (postgres)
            kept = std::move(database);
        else
            kept = std::make_unique<SqliteEngine>(
                std::filesystem::path(server.dataDir().toStdString()) / "tollvane.sqlite");
        for (const int index : confirmed) {
            const auto &submission = planned[static_cast<std::size_t>(index)];
            const int cents = qRound(submission.price.toDouble() * 100);
            // One of the burst's own states, so quoted as it is.
            const auto state = QByteArray(submission.state).replace('+', ' ').toStdString();
            QVERIFY2(kept->single("SELECT COUNT(*) FROM submissions WHERE cents = "
                         + std::to_string(cents) + " AND state = '" + state + "'")
                    == 1,
                submission.body.constData());
        }
        QCOMPARE(kept->single(CountMismatches), 0);
        const auto total = kept->single(KeptCount);
        qInfo("answered %zu of %d before the stop, %lld kept", confirmed.size(), BurstSize,
            static_cast<long long>(total));
        QVERIFY(total >= static_cast<std::int64_t>(confirmed.size()));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerStorage);
} // namespace ServerStorageTests

#include "tst_server_storage.moc"
