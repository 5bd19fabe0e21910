#include "server/store/sqlite/sqlite_store.h"

#include "common/prices.h"
#include "common/states.h"
#include "server/log/event_log.h"
#include "server/results/utc_week.h"
#include "server/store/sqlite/sqlite_migrations.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/sqlite/sqlite_transaction.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <tuple>

namespace Tollvane::Server {

namespace {
void prepareConnection(SqliteDatabase &database)
{
    database.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
}

// The writer reads the file this often while it has nothing to write, and
// the store counts as healthy while the file answered within the last
// AnswerGoesStale: /healthz turns 503 within about a second of the disk
// stopping to answer.
constexpr auto ProbeInterval = std::chrono::milliseconds(250);
constexpr auto AnswerGoesStale = std::chrono::milliseconds(1000);
// The reader reads the counts once at start-up and then only probes: a
// small page cache keeps the pages it passed (a year of weekly counts is
// tens of megabytes in a large database) from staying in memory.
constexpr std::string_view ReaderCache = "PRAGMA cache_size = -256"; // KiB
} // namespace

SqliteStore::SqliteStore(const std::filesystem::path &file, std::chrono::seconds nonceRetention)
    : m_writer(file)
    , m_reader(file)
    , m_batches(*this, { .writers = 1, .idleInterval = ProbeInterval })
{
    checkIntegrity(file);
    prepareConnection(m_writer);
    SqliteMigrations::migrate(m_writer);
    // Copies the log into the file and empties it, so no page it held from
    // before a migration stays on disk.
    m_writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    prepareConnection(m_reader);
    m_reader.exec(ReaderCache);
    load();
    m_usedNonces.emplace(m_writer, nonceRetention);
    m_keep.emplace(
        m_writer, "INSERT INTO submissions (cents, state, submitted_at) VALUES (?, ?, ?)");
    m_count.emplace(m_writer,
        "INSERT INTO price_counts (state, cents, count) VALUES (?, ?, ?) "
        "ON CONFLICT (state, cents) DO UPDATE SET count = count + excluded.count");
    m_countWeek.emplace(m_writer,
        "INSERT INTO weekly_counts (week_start, state, cents, count) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (week_start, state, cents) DO UPDATE SET count = count + excluded.count");
    m_checkpointer.emplace(file);
    // Replaces the writer's own checkpoints after commits.
    sqlite3_wal_hook(m_writer.handle(), &SqliteStore::logGrew, this);
    probe();
    m_batches.start();
}

SqliteStore::~SqliteStore()
{
    close();
}

void SqliteStore::checkIntegrity(const std::filesystem::path &file)
{
    std::string verdict;
    try {
        // The b-tree structure and the records of every page, without
        // matching the indexes against their tables: one read of the file.
        SqliteStatement check(m_writer, "PRAGMA quick_check(1)");
        verdict = check.step() ? check.text(0) : std::string("no answer");
    } catch (const std::exception &error) {
        verdict = error.what();
    }
    // SQLite starts its report with a line naming the database: the line
    // that follows says what is wrong.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    if (constexpr std::string_view Heading = "*** in database main *** ";
        verdict.starts_with(Heading)) {
        verdict.erase(0, Heading.size());
    }
    if (verdict != "ok") {
        throw std::runtime_error("the database " + file.string() + " is damaged (" + verdict
            + "); restore it from a backup");
    }
}

void SqliteStore::load()
{
    auto snapshot = std::make_shared<ResultsSnapshot>();
    {
        SqliteStatement version(m_reader, "SELECT COALESCE(MAX(id), 0) FROM submissions");
        if (version.step()) {
            snapshot->version = static_cast<std::uint64_t>(version.integer(0));
        }
    }
    m_version.store(snapshot->version);
    SqliteStatement counts(m_reader, "SELECT state, cents, count FROM price_counts");
    while (counts.step()) {
        const auto index = stateIndex(counts.text(0));
        const auto cents = static_cast<int>(counts.integer(1));
        if (index && Prices::isValidCents(cents)) {
            snapshot->states[*index].add(cents, static_cast<std::uint64_t>(counts.integer(2)));
        }
    }
    // The newest weeks only: a range of the table's key, however many
    // weeks and submissions it holds.
    SqliteStatement weeks(m_reader,
        "SELECT week_start, state, cents, count FROM weekly_counts "
        "WHERE week_start >= (SELECT MAX(week_start) FROM weekly_counts) - ?");
    weeks.bind(1, (WeeklyPrices::WeeksShown - 1) * UtcWeek::Seconds);
    while (weeks.step()) {
        const auto index = stateIndex(weeks.text(1));
        const auto cents = static_cast<int>(weeks.integer(2));
        if (index && Prices::isValidCents(cents)) {
            snapshot->weekly.add(
                weeks.integer(0), *index, cents, static_cast<std::uint64_t>(weeks.integer(3)));
        }
    }
    // One index look-up per state rather than a pass over the whole index,
    // so start-up reads a few pages whatever the number stored.
    SqliteStatement last(m_reader,
        "SELECT submitted_at FROM submissions WHERE state = ? ORDER BY submitted_at DESC LIMIT 1");
    for (std::size_t index = 0; index < StateList.size(); ++index) {
        if (last.bind(1, StateList[index]).step()) {
            snapshot->lastTime[index] = last.integer(0);
        }
        last.reset();
    }
    SqliteStatement recent(
        m_reader, "SELECT cents, state, submitted_at FROM submissions ORDER BY id DESC LIMIT ?");
    recent.bind(1, static_cast<std::int64_t>(ResultsSnapshot::RecentCount));
    while (recent.step()) {
        if (const auto index = stateIndex(recent.text(1))) {
            snapshot->recent.push_back(
                { static_cast<int>(recent.integer(0)), *index, recent.integer(2) });
        }
    }
    m_snapshot = std::move(snapshot);
}

void SqliteStore::submit(Submission submission, Completion done)
{
    m_batches.submit(std::move(submission), std::move(done));
}

std::shared_ptr<const ResultsSnapshot> SqliteStore::snapshot() const
{
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

std::uint64_t SqliteStore::version() const
{
    return m_version.load();
}

bool SqliteStore::healthy() const
{
    const auto lastAnswer
        = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastAnswer));
    return !m_writeFailed.load() && std::chrono::steady_clock::now() - lastAnswer < AnswerGoesStale;
}

void SqliteStore::probe()
{
    try {
        std::lock_guard lock(m_readerMutex);
        SqliteStatement read(m_reader, "SELECT MAX(version) FROM schema_version");
        if (read.step()) {
            m_lastAnswer = std::chrono::steady_clock::now().time_since_epoch().count();
        }
    } catch (const std::exception &) {
        // Not noted as an answer: healthy() turns false once the last one is stale.
    }
}

void SqliteStore::close()
{
    m_batches.close();
    if (m_checkpointer) {
        m_checkpointer->stop();
    }
}

int SqliteStore::logGrew(void *store, sqlite3 *database, const char *name, int pages)
{
    if (pages >= MaxLogPages) {
        // Commits without a pause keep the log from starting over, as the
        // checkpointer never finds it wholly copied: the writer copies the
        // rest itself between two commits, so the next one starts the log
        // from its beginning and it stays bounded.
        sqlite3_wal_checkpoint_v2(database, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    static_cast<SqliteStore *>(store)->m_checkpointer->logGrew(pages);
    return SQLITE_OK;
}

void SqliteStore::idle()
{
    probe();
}

std::int64_t SqliteStore::newestTime(const PendingBatch &batch)
{
    std::int64_t newest = 0;
    for (const auto &pending : batch) {
        newest = std::max(newest, pending.submission.time);
    }
    return newest;
}

void SqliteStore::commit(const PendingBatch &batch, std::vector<Outcome> &outcomes)
{
    auto next = std::make_shared<ResultsSnapshot>(*snapshot());
    // Submissions recorded in this batch for each state and price, in cents,
    // and for each week, state and price.
    std::map<std::pair<std::size_t, int>, std::int64_t> added;
    std::map<std::tuple<std::int64_t, std::size_t, int>, std::int64_t> addedWeekly;
    try {
        SqliteTransaction transaction(m_writer);
        m_usedNonces->moveOn(newestTime(batch));
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const auto &submission = batch[i].submission;
            if (!m_usedNonces->use(submission.nonce, submission.time)) {
                continue;
            }
            m_keep->bind(1, static_cast<std::int64_t>(submission.cents))
                .bind(2, StateList.at(submission.stateIndex))
                .bind(3, submission.time)
                .run();
            ++added[{ submission.stateIndex, submission.cents }];
            ++addedWeekly[{
                UtcWeek::startOf(submission.time), submission.stateIndex, submission.cents }];
            next->record(submission.cents, submission.stateIndex, submission.time);
            outcomes[i] = Outcome::Recorded;
        }
        for (const auto &[key, count] : added) {
            m_count->bind(1, StateList.at(key.first))
                .bind(2, static_cast<std::int64_t>(key.second))
                .bind(3, count)
                .run();
        }
        for (const auto &[key, count] : addedWeekly) {
            const auto &[week, state, cents] = key;
            m_countWeek->bind(1, week)
                .bind(2, StateList.at(state))
                .bind(3, static_cast<std::int64_t>(cents))
                .bind(4, count)
                .run();
        }
        transaction.commit();
        m_lastAnswer = std::chrono::steady_clock::now().time_since_epoch().count();
        m_writeFailed.store(false);
    } catch (const std::exception &error) {
        // Said once when storing starts failing (a full disk, say), not for
        // every batch that fails after it.
        if (!m_writeFailed.exchange(true)) {
            EventLog::error(std::string("cannot store submissions: ") + error.what());
        }
        outcomes.assign(batch.size(), Outcome::Failed);
    }
    if (std::find(outcomes.begin(), outcomes.end(), Outcome::Recorded) != outcomes.end()) {
        // The id of the newest submission: it grows with every commit that
        // keeps one, and goes on from there when the server starts again.
        const auto version
            = static_cast<std::uint64_t>(sqlite3_last_insert_rowid(m_writer.handle()));
        next->version = version;
        {
            std::lock_guard lock(m_snapshotMutex);
            m_snapshot = std::move(next);
        }
        m_version.store(version);
    }
}

} // namespace Tollvane::Server
