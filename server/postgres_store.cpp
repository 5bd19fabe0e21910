/*
 * Stores submissions in PostgreSQL and serves a results snapshot built from them. The constructor
 * migrates the schema, which yields the shared secret, deletes nonces older than the retention,
 * loads a snapshot and starts the writer threads. submit only queues. Each writer takes the whole
 * queue and commits it in one transaction that locks the store_version row, records each
 * submission with one statement and raises the version once if anything was new. Readers call
 * refresh, which reloads only when the stored version differs from the held one. A writer folds
 * its own commit into the held snapshot when no other commit came between.
 */
#include "server/postgres_store.h"

#include "common/prices.h"
#include "common/states.h"
#include "server/postgres_migrations.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace Tollvane::Server {

namespace {
// One connection is left for reading the figures while the others write.
constexpr std::size_t ReadingConnections = 1;

// Records a submission unless its nonce was used: one statement, so a batch
// costs one round trip per submission. Returns a row when it was recorded.
constexpr const char *RecordSql = R"sql(
    WITH fresh AS (
        INSERT INTO used_nonces (nonce, used_at) VALUES ($1, $2)
        ON CONFLICT (nonce) DO NOTHING RETURNING 1
    ), kept AS (
        INSERT INTO submissions (cents, state, submitted_at, client_hash)
        SELECT $3, $4, $2, $5 FROM fresh RETURNING 1
    )
    INSERT INTO price_counts (state, cents, count) SELECT $4, $3, 1 FROM fresh
    ON CONFLICT (state, cents) DO UPDATE SET count = price_counts.count + 1
    RETURNING 1
    )sql";

// The position in StateList is the index used throughout; a name not in the list yields nothing,
// and callers skip that row.
std::optional<std::size_t> stateIndex(std::string_view name)
{
    const auto found = std::find(StateList.begin(), StateList.end(), name);
    if (found == StateList.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - StateList.begin());
}

std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::uint64_t storedVersion(PostgresConnection &connection)
{
    return static_cast<std::uint64_t>(
        connection.exec("SELECT version FROM store_version").integer(0, 0));
}
} // namespace

PostgresStore::PostgresStore(
    const std::string &url, std::size_t poolSize, std::chrono::seconds nonceRetention)
    : m_pool(url, std::max<std::size_t>(poolSize, 1))
{
    m_pool.run([&](PostgresConnection &connection) {
        m_secret = PostgresMigrations::migrate(connection);
        // The cutoff is now minus the retention: with a retention of 86400 seconds at time
        // 1000000, nonces used before 913600 are deleted.
        connection.exec("DELETE FROM used_nonces WHERE used_at < $1",
            { std::to_string(secondsNow() - nonceRetention.count()) });
        m_snapshot = load(connection);
    });
    // There is always at least one writer, with one connection left for reading when the pool
    // allows: pool 4 gives 3 writers, while pool 1 or 0 gives 1.
    const auto writers
        = std::max<std::size_t>(poolSize, ReadingConnections + 1) - ReadingConnections;
    for (std::size_t i = 0; i < writers; ++i) {
        m_writers.emplace_back([this] { writeLoop(); });
    }
}

PostgresStore::~PostgresStore()
{
    close();
}

std::shared_ptr<ResultsSnapshot> PostgresStore::load(PostgresConnection &connection) const
{
    auto snapshot = std::make_shared<ResultsSnapshot>();
    // All reads below see one database state, so the version stored in the snapshot matches its
    // counts, times and recent list.
    connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    snapshot->version = storedVersion(connection);
    const auto counts = connection.exec("SELECT state, cents, count FROM price_counts");
    for (int row = 0; row < counts.rows(); ++row) {
        const auto index = stateIndex(counts.text(row, 0));
        const auto cents = static_cast<int>(counts.integer(row, 1));
        // Rows with an unknown state or an invalid price are left out rather than failing the
        // load.
        if (index && Prices::isValidCents(cents)) {
            snapshot->states[*index].add(cents, static_cast<std::uint64_t>(counts.integer(row, 2)));
        }
    }
    // One index look-up per state that has submissions.
    const auto last = connection.exec(
        "SELECT p.state, (SELECT MAX(s.submitted_at) FROM submissions s WHERE s.state = p.state) "
        "FROM (SELECT DISTINCT state FROM price_counts) p");
    for (int row = 0; row < last.rows(); ++row) {
        const auto index = stateIndex(last.text(row, 0));
        // The subquery gives NULL for a state with counts but no submission rows, and such a state
        // is skipped.
        if (index && !last.isNull(row, 1)) {
            snapshot->lastTime[*index] = last.integer(row, 1);
        }
    }
    const auto recent = connection.exec(
        "SELECT cents, state, submitted_at FROM submissions ORDER BY id DESC LIMIT $1",
        { std::to_string(ResultsSnapshot::RecentCount) });
    // Rows arrive newest first by id, at most RecentCount of them.
    for (int row = 0; row < recent.rows(); ++row) {
        if (const auto index = stateIndex(recent.text(row, 1))) {
            snapshot->recent.push_back(
                { static_cast<int>(recent.integer(row, 0)), *index, recent.integer(row, 2) });
        }
    }
    connection.exec("COMMIT");
    return snapshot;
}

std::shared_ptr<const ResultsSnapshot> PostgresStore::held() const
{
    // Only the pointer is copied under the lock. The snapshot is reached through a pointer to
    // const, and commit and refresh swap in new ones rather than change it.
    std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

void PostgresStore::refresh() const
{
    // One refresh runs at a time; a caller that waited here usually finds the versions equal and
    // stops after the version query.
    std::lock_guard refreshing(m_refreshMutex);
    try {
        m_pool.run([this](PostgresConnection &connection) {
            // Equal versions mean nothing was recorded since this snapshot by any instance, so the
            // reload is skipped.
            if (storedVersion(connection) == held()->version) {
                return;
            }
            auto loaded = load(connection);
            // The load ran outside this lock, so pages kept reading the old figures meanwhile.
            std::lock_guard lock(m_snapshotMutex);
            m_snapshot = std::move(loaded);
        });
    } catch (const std::exception &) {
        // The database does not answer: the figures last read stay, and
        // healthy() says so.
    }
}

void PostgresStore::submit(Submission submission, Completion done)
{
    {
        std::lock_guard lock(m_queueMutex);
        // After close no writer may be left to take an entry, so a late submission fails at once.
        // Its completion runs outside the lock, so a completion that submits again cannot
        // deadlock.
        if (!m_closing) {
            m_queue.push_back({ std::move(submission), std::move(done) });
            m_queueChanged.notify_one();
            return;
        }
    }
    done(Outcome::Failed);
}

std::shared_ptr<const ResultsSnapshot> PostgresStore::snapshot() const
{
    refresh();
    return held();
}

std::uint64_t PostgresStore::version() const
{
    refresh();
    return held()->version;
}

bool PostgresStore::healthy() const
{
    try {
        m_pool.run([](PostgresConnection &connection) { connection.exec("SELECT 1"); });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void PostgresStore::close()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_closing = true;
        // notify_all wakes every writer, so each can finish its work and return.
        m_queueChanged.notify_all();
    }
    for (auto &writer : m_writers) {
        if (writer.joinable()) {
            writer.join();
        }
    }
}

void PostgresStore::writeLoop()
{
    for (;;) {
        std::vector<Pending> batch;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueChanged.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            // A writer woken with closing set still commits what is waiting and returns only on an
            // empty queue.
            if (m_queue.empty()) {
                return;
            }
            // The swap takes every waiting submission and leaves the queue empty, so submissions
            // arriving during the commit form the next batch.
            batch.swap(m_queue);
        }
        commit(batch);
    }
}

void PostgresStore::commit(std::vector<Pending> &batch)
{
    std::vector<Outcome> outcomes;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    try {
        // Repeated as a whole after a lost connection: a nonce that the lost
        // attempt did commit then counts as already recorded, never twice.
        m_pool.run([&](PostgresConnection &connection) {
            // The outcomes are reset on each attempt, since a repeated run starts a fresh
            // transaction.
            outcomes.assign(batch.size(), Outcome::AlreadyRecorded);
            connection.exec("BEGIN");
            // Writers of every instance take this row first, one at a time,
            // so their count rows can never deadlock.
            before = static_cast<std::uint64_t>(
                connection.exec("SELECT version FROM store_version FOR UPDATE").integer(0, 0));
            after = before;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                const auto &submission = batch[i].submission;
                const auto recorded = connection.exec(RecordSql,
                    { submission.nonce, std::to_string(submission.time),
                        std::to_string(submission.cents),
                        std::string(StateList.at(submission.stateIndex)), submission.clientHash });
                // The statement returns a row only when the nonce was new; a used nonce leaves
                // AlreadyRecorded.
                if (recorded.rows() > 0) {
                    outcomes[i] = Outcome::Recorded;
                }
            }
            // The version rises once per batch, and only when something was new, so a batch of
            // repeats leaves every held snapshot current.
            if (std::find(outcomes.begin(), outcomes.end(), Outcome::Recorded) != outcomes.end()) {
                after = static_cast<std::uint64_t>(
                    connection
                        .exec("UPDATE store_version SET version = version + 1 RETURNING version")
                        .integer(0, 0));
            }
            connection.exec("COMMIT");
        });
        m_failing.store(false);
    } catch (const std::exception &error) {
        // Said once when storing starts failing, not for every batch after.
        if (!m_failing.exchange(true)) {
            std::fprintf(stderr, "tollvane-server: cannot store submissions: %s\n", error.what());
        }
        outcomes.assign(batch.size(), Outcome::Failed);
        // Zeroing both values skips the snapshot update below, since nothing is known to be
        // committed.
        after = before = 0;
    }
    if (after != before) {
        // Only this instance wrote since the figures were read: add to them
        // without reading them again.
        std::lock_guard lock(m_snapshotMutex);
        // A held version other than before means another commit came between (held 5, before 6).
        // This batch is then left for a later refresh to read from the database.
        if (m_snapshot->version == before) {
            // The snapshot is copied and then swapped in, because readers may still hold the
            // current one.
            auto next = std::make_shared<ResultsSnapshot>(*m_snapshot);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (outcomes[i] == Outcome::Recorded) {
                    const auto &submission = batch[i].submission;
                    next->record(submission.cents, submission.stateIndex, submission.time);
                }
            }
            next->version = after;
            m_snapshot = std::move(next);
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Completions run on this writer thread after the lock is released, one per submission in
        // batch order.
        batch[i].done(outcomes[i]);
    }
}

} // namespace Tollvane::Server
