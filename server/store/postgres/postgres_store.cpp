#include "server/store/postgres/postgres_store.h"

#include "common/prices.h"
#include "common/states.h"
#include "server/log/event_log.h"
#include "server/results/utc_week.h"
#include "server/store/postgres/postgres_array.h"
#include "server/store/postgres/postgres_migrations.h"
#include "server/store/postgres/postgres_transaction.h"

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_map>

namespace Tollvane::Server {

namespace {
// One connection is left for reading the figures while the others write.
constexpr std::size_t ReadingConnections = 1;

// Records a batch of submissions in one statement, so in one round trip and
// one transaction of its own: each one whose nonce was not used before is
// kept and counted (by price, and by week and price, see UtcWeek), the counts
// and the version in the stripe given; nonces used before $6 are forgotten,
// at most $7 of them (skipping those another writer is forgetting at the
// same moment). Returns the nonces recorded, each with the version summed
// over every stripe as it was before this statement.
constexpr const char *RecordBatchSql = R"sql(
    WITH input AS (
        SELECT * FROM unnest($1::text[], $2::bigint[], $3::integer[], $4::text[])
            WITH ORDINALITY AS t (nonce, submitted_at, cents, state, arrival)
    ), fresh AS (
        INSERT INTO used_nonces (nonce, used_at)
        SELECT nonce, submitted_at FROM input ORDER BY nonce
        ON CONFLICT (nonce) DO NOTHING RETURNING nonce
    ), kept AS (
        INSERT INTO submissions (cents, state, submitted_at)
        SELECT cents, state, submitted_at FROM input JOIN fresh USING (nonce)
        ORDER BY arrival
    ), counted AS (
        INSERT INTO price_counts (state, cents, stripe, count)
        SELECT state, cents, $5::integer, COUNT(*) FROM input JOIN fresh USING (nonce)
        GROUP BY state, cents ORDER BY state, cents
        ON CONFLICT (state, cents, stripe)
        DO UPDATE SET count = price_counts.count + EXCLUDED.count
    ), counted_weekly AS (
        INSERT INTO weekly_counts (week_start, state, cents, stripe, count)
        SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, state, cents,
            $5::integer, COUNT(*)
        FROM input JOIN fresh USING (nonce)
        GROUP BY week, state, cents ORDER BY week, state, cents
        ON CONFLICT (week_start, state, cents, stripe)
        DO UPDATE SET count = weekly_counts.count + EXCLUDED.count
    ), raised AS (
        INSERT INTO store_versions (stripe, version)
        SELECT $5::integer, 1 WHERE EXISTS (SELECT 1 FROM fresh)
        ON CONFLICT (stripe) DO UPDATE SET version = store_versions.version + 1
    ), forgotten AS (
        DELETE FROM used_nonces WHERE nonce IN (
            SELECT nonce FROM used_nonces WHERE used_at < $6::bigint
            ORDER BY used_at LIMIT $7::integer FOR UPDATE SKIP LOCKED)
    )
    SELECT nonce, (SELECT COALESCE(SUM(version), 0) FROM store_versions) FROM fresh
    )sql";

constexpr const char *VersionSql = "SELECT COALESCE(SUM(version), 0) FROM store_versions";

// Stripes of the counts and the version; a commit picks one at random.
constexpr int Stripes = 32;
// Nonces a commit forgets beyond as many as it adds, so that a backlog
// (after a pause, or a change of the clock) drains as it runs.
constexpr std::size_t ExtraNoncesForgotten = 64;
// How long a writer keeps trying to learn what became of a batch whose
// connection broke, and its pause between tries. Within the time a client
// waits for its answer, and short of the grace time at a stop.
constexpr std::chrono::seconds OutcomeWithin { 6 };
constexpr std::chrono::milliseconds OutcomePause { 250 };
// Runs of a batch that met a deadlock or a serialization failure.
constexpr int TransientAttempts = 3;

std::uint64_t storedVersion(PostgresConnection &connection)
{
    return static_cast<std::uint64_t>(connection.exec(VersionSql).integer(0, 0));
}

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int randomStripe()
{
    thread_local std::minstd_rand generator(std::random_device {}());
    return std::uniform_int_distribution<int>(0, Stripes - 1)(generator);
}

// Writers: every connection of the pool but the one left for reading.
std::size_t writerCount(std::size_t poolSize)
{
    return std::max<std::size_t>(poolSize, ReadingConnections + 1) - ReadingConnections;
}
} // namespace

PostgresStore::PostgresStore(const std::string &url, std::size_t poolSize,
    std::chrono::seconds nonceRetention, const Clock &clock)
    : m_pool(url, std::max<std::size_t>(poolSize, 1))
    , m_nonceRetention(nonceRetention)
    , m_batches(*this, { .writers = writerCount(poolSize) })
{
    m_pool.run([&](PostgresConnection &connection) {
        connection.setDeadline(MigrationDeadline);
        m_secret = PostgresMigrations::migrate(connection);
        connection.exec("DELETE FROM used_nonces WHERE used_at < $1",
            { std::to_string(clock.seconds() - nonceRetention.count()) });
        m_snapshot = load(connection);
        connection.setDeadline(PostgresConnection::DefaultDeadline);
    });
    m_watcher = std::thread([this] { watchLoop(); });
    m_batches.start();
}

PostgresStore::~PostgresStore()
{
    close();
}

std::shared_ptr<ResultsSnapshot> PostgresStore::load(PostgresConnection &connection) const
{
    auto snapshot = std::make_shared<ResultsSnapshot>();
    PostgresTransaction transaction(connection, PostgresTransaction::ConsistentRead);
    snapshot->version = storedVersion(connection);
    const auto counts = connection.exec(
        "SELECT state, cents, SUM(count) FROM price_counts GROUP BY state, cents");
    for (int row = 0; row < counts.rows(); ++row) {
        const auto index = stateIndex(counts.text(row, 0));
        const auto cents = static_cast<int>(counts.integer(row, 1));
        if (index && Prices::isValidCents(cents)) {
            snapshot->states[*index].add(cents, static_cast<std::uint64_t>(counts.integer(row, 2)));
        }
    }
    // The newest weeks only: a range of the table's key.
    const auto weeks
        = connection.exec("SELECT week_start, state, cents, SUM(count) FROM weekly_counts "
                          "WHERE week_start >= (SELECT MAX(week_start) FROM weekly_counts) - $1 "
                          "GROUP BY week_start, state, cents",
            { std::to_string((WeeklyPrices::WeeksShown - 1) * UtcWeek::Seconds) });
    for (int row = 0; row < weeks.rows(); ++row) {
        const auto index = stateIndex(weeks.text(row, 1));
        const auto cents = static_cast<int>(weeks.integer(row, 2));
        if (index && Prices::isValidCents(cents)) {
            snapshot->weekly.add(weeks.integer(row, 0), *index, cents,
                static_cast<std::uint64_t>(weeks.integer(row, 3)));
        }
    }
    // One index look-up per state that has submissions.
    const auto last = connection.exec(
        "SELECT p.state, (SELECT MAX(s.submitted_at) FROM submissions s WHERE s.state = p.state) "
        "FROM (SELECT DISTINCT state FROM price_counts) p");
    for (int row = 0; row < last.rows(); ++row) {
        const auto index = stateIndex(last.text(row, 0));
        if (index && !last.isNull(row, 1)) {
            snapshot->lastTime[*index] = last.integer(row, 1);
        }
    }
    const auto recent = connection.exec(
        "SELECT cents, state, submitted_at FROM submissions ORDER BY id DESC LIMIT $1",
        { std::to_string(ResultsSnapshot::RecentCount) });
    for (int row = 0; row < recent.rows(); ++row) {
        if (const auto index = stateIndex(recent.text(row, 1))) {
            snapshot->recent.push_back(
                { static_cast<int>(recent.integer(row, 0)), *index, recent.integer(row, 2) });
        }
    }
    transaction.commit();
    return snapshot;
}

std::shared_ptr<const ResultsSnapshot> PostgresStore::held() const
{
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

void PostgresStore::watchLoop()
{
    std::unique_lock lock(m_watchMutex);
    while (!m_stopWatching) {
        lock.unlock();
        checkVersion();
        lock.lock();
        m_watchWake.wait_for(lock, WatchInterval, [this] { return m_stopWatching; });
    }
}

void PostgresStore::checkVersion()
{
    m_lookStarted.store(steadyNow());
    try {
        m_pool.run([this](PostgresConnection &connection) {
            if (storedVersion(connection) == held()->version) {
                return;
            }
            auto loaded = load(connection);
            std::lock_guard lock(m_snapshotMutex);
            // A writer of this instance may have added to the figures
            // meanwhile; they then come with the next look.
            if (loaded->version >= m_snapshot->version) {
                m_snapshot = std::move(loaded);
            }
        });
        m_reachable.store(true);
    } catch (const std::exception &) {
        // The database does not answer: the figures last read stay, and
        // healthy() says so.
        m_reachable.store(false);
    }
    m_lookStarted.store(0);
}

void PostgresStore::submit(Submission submission, Completion done)
{
    m_batches.submit(std::move(submission), std::move(done));
}

std::shared_ptr<const ResultsSnapshot> PostgresStore::snapshot() const
{
    return held();
}

std::uint64_t PostgresStore::version() const
{
    return held()->version;
}

bool PostgresStore::healthy() const
{
    const auto started = m_lookStarted.load();
    const bool answering = started == 0
        || steadyNow() - started
            < std::chrono::duration_cast<std::chrono::nanoseconds>(AnswerWithin).count();
    return answering && m_reachable.load();
}

void PostgresStore::close()
{
    m_batches.close();
    {
        std::lock_guard lock(m_watchMutex);
        m_stopWatching = true;
        m_watchWake.notify_all();
    }
    if (m_watcher.joinable()) {
        m_watcher.join();
    }
}

bool PostgresStore::commitsWhileClosing() const
{
    return healthy();
}

void PostgresStore::commit(const PendingBatch &batch, std::vector<Outcome> &outcomes)
{
    // A nonce given twice in one batch is sent once; its repeats count as
    // already recorded.
    std::unordered_map<std::string_view, std::size_t> firstOf;
    // The statement's columns ($1 to $4), one element per distinct nonce.
    std::vector<std::string> nonces;
    std::vector<std::string> times;
    std::vector<std::string> cents;
    std::vector<std::string> states;
    std::int64_t newest = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const auto &submission = batch[i].submission;
        newest = std::max(newest, submission.time);
        if (!firstOf.try_emplace(submission.nonce, i).second) {
            continue;
        }
        nonces.push_back(submission.nonce);
        times.push_back(std::to_string(submission.time));
        cents.push_back(std::to_string(submission.cents));
        states.emplace_back(StateList.at(submission.stateIndex));
    }
    const std::vector<std::optional<std::string>> values { PostgresArray::of(nonces),
        PostgresArray::of(times), PostgresArray::of(cents), PostgresArray::of(states),
        std::to_string(randomStripe()), std::to_string(newest - m_nonceRetention.count()),
        std::to_string(nonces.size() + ExtraNoncesForgotten) };

    std::uint64_t before = 0;
    try {
        // A batch sent on a connection that broke may have been committed:
        // it is run again (after the pool's own immediate retry) until the
        // database answers or OutcomeWithin has passed, so a stored
        // submission is told so rather than answered as failed.
        const auto lookUntil = std::chrono::steady_clock::now() + OutcomeWithin;
        int transientFailures = 0;
        for (;;) {
            try {
                // Repeated as a whole after a lost connection: a nonce that
                // the lost attempt did commit then counts as already
                // recorded, never twice.
                m_pool.run([&](PostgresConnection &connection) {
                    outcomes.assign(batch.size(), Outcome::AlreadyRecorded);
                    // COMMIT goes out only once the batch's answer is in: a
                    // batch given up on before then (its deadline passed, or
                    // the server stops while the database stalls) is rolled
                    // back when the dropped connection reaches the database,
                    // however late that reads what was sent.
                    PostgresTransaction transaction(connection);
                    const auto recorded = connection.exec(RecordBatchSql, values);
                    transaction.commit();
                    for (int row = 0; row < recorded.rows(); ++row) {
                        outcomes[firstOf.at(recorded.text(row, 0))] = Outcome::Recorded;
                        before = static_cast<std::uint64_t>(recorded.integer(row, 1));
                    }
                });
                break;
            } catch (const PostgresConnection::Error &error) {
                if (error.transient() && ++transientFailures < TransientAttempts) {
                    continue;
                }
                if (!error.lost() || std::chrono::steady_clock::now() >= lookUntil
                    || m_batches.closing()) {
                    throw;
                }
                std::this_thread::sleep_for(OutcomePause);
            }
        }
        m_failing.store(false);
    } catch (const std::exception &error) {
        // Said once when storing starts failing, not for every batch after.
        if (!m_failing.exchange(true)) {
            EventLog::error(std::string("cannot store submissions: ") + error.what());
        }
        outcomes.assign(batch.size(), Outcome::Failed);
    }
    if (std::find(outcomes.begin(), outcomes.end(), Outcome::Recorded) != outcomes.end()) {
        // The figures held were read at the version this commit started
        // from: add to them without reading them again. Otherwise the next
        // look at the version finds it moved and reads them all.
        std::lock_guard lock(m_snapshotMutex);
        if (m_snapshot->version == before) {
            auto next = std::make_shared<ResultsSnapshot>(*m_snapshot);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (outcomes[i] == Outcome::Recorded) {
                    const auto &submission = batch[i].submission;
                    next->record(submission.cents, submission.stateIndex, submission.time);
                }
            }
            next->version = before + 1;
            m_snapshot = std::move(next);
        }
    }
}

} // namespace Tollvane::Server
