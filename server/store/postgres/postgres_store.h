#pragma once

#include "server/results/clock.h"
#include "server/store/batch_committer.h"
#include "server/store/batch_writer.h"
#include "server/store/postgres/postgres_pool.h"
#include "server/store/submission_store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Tollvane::Server {

// The PostgreSQL engine, for several instances sharing one database. The
// batch writer's threads each commit their batch with one statement (one round trip, one
// transaction), together with the price counts, the weekly counts and a raise of the version, all
// in a stripe picked for that commit, so that writers of every instance commit side by side. A
// watcher thread looks at the version summed over the stripes a few times a second and reads the
// figures again from the counts when it moved, so every instance shows what all of them stored; it
// also publishes whether the database answers. The figures, the version and the health are read
// from what the store's threads published, never from the database, so a stalled database holds up
// no one who asks.
class PostgresStore final : public SubmissionStore, private BatchCommitter
{
public:
    static constexpr std::size_t DefaultPoolSize = 4;
    // How often the watcher looks at the database.
    static constexpr std::chrono::milliseconds WatchInterval { 200 };
    // A look that takes longer than this counts as the database not
    // answering, before the statement's own deadline ends it.
    static constexpr std::chrono::milliseconds AnswerWithin { 500 };
    // The deadline of the migrations at start, which may rewrite tables.
    static constexpr std::chrono::minutes MigrationDeadline { 30 };

    // Connects poolSize connections to url, migrates the database and forgets
    // nonces older than nonceRetention, at start and then with each commit
    // (a few more than it adds); the time is read from clock. Throws
    // std::runtime_error on failure.
    PostgresStore(const std::string &url, std::size_t poolSize, std::chrono::seconds nonceRetention,
        const Clock &clock);
    ~PostgresStore() override;

    // The secret key every instance on this database shares.
    const std::string &sharedSecret() const { return m_secret; }

    void submit(Submission submission, Completion done) override;
    std::shared_ptr<const ResultsSnapshot> snapshot() const override;
    std::uint64_t version() const override;
    void observeBatches(BatchObserver *observer) override { m_batches.observe(observer); }
    bool healthy() const override;
    void close() override;

private:
    // On a writer's thread: the batch in one statement, then the figures.
    void commit(const PendingBatch &batch, std::vector<Outcome> &outcomes) override;
    // Stopping while the database does not answer: what is left is not
    // stored, and is answered so at once rather than after a deadline.
    bool commitsWhileClosing() const override;
    // Looks at the database's version every WatchInterval until closed.
    void watchLoop();
    // One look at the database's version; reads the figures again when it
    // moved. Records whether the database answered.
    void checkVersion();
    std::shared_ptr<ResultsSnapshot> load(PostgresConnection &connection) const;
    std::shared_ptr<const ResultsSnapshot> held() const;

    mutable PostgresPool m_pool;
    std::chrono::seconds m_nonceRetention;
    std::string m_secret;

    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const ResultsSnapshot> m_snapshot;

    std::atomic<bool> m_failing { false };
    // Whether the watcher's last look at the database was answered, and
    // when the look under way began (steady clock, 0 for none).
    std::atomic<bool> m_reachable { true };
    std::atomic<std::int64_t> m_lookStarted { 0 };
    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_stopWatching = false;
    std::thread m_watcher;
    // Last, so that its threads end before anything they use goes.
    BatchWriter m_batches;
};

} // namespace Tollvane::Server
