#pragma once

#include "server/postgres_pool.h"
#include "server/submission_store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Tollvane::Server {

// The PostgreSQL engine, for several instances sharing one database. Writer
// threads each take the submissions waiting at that moment and commit them
// with one statement (one round trip, one transaction), together with the
// price counts and a raise of the version, both in a stripe picked for that
// commit, so that writers of every instance commit side by side. The figures
// are read again from the counts whenever the version summed over the
// stripes differs from the one held, so every instance shows what all of
// them stored.
class PostgresStore final : public SubmissionStore
{
public:
    static constexpr std::size_t DefaultPoolSize = 4;

    // Connects poolSize connections to url, migrates the database and forgets
    // nonces older than nonceRetention, at start and then with each commit
    // (a few more than it adds). Throws std::runtime_error on failure.
    PostgresStore(
        const std::string &url, std::size_t poolSize, std::chrono::seconds nonceRetention);
    ~PostgresStore() override;

    // The secret key every instance on this database shares.
    const std::string &sharedSecret() const { return m_secret; }

    void submit(Submission submission, Completion done) override;
    std::shared_ptr<const ResultsSnapshot> snapshot() const override;
    std::uint64_t version() const override;
    bool healthy() const override;
    void close() override;

private:
    struct Pending
    {
        Submission submission;
        Completion done;
    };

    void writeLoop();
    void commit(std::vector<Pending> &batch);
    // Makes sure the figures held are the database's as of a look at its
    // version that began after this call: callers at the same time share
    // one look, so a burst of pages costs one round trip, not one each.
    void refresh() const;
    // One look at the database's version; reads the figures again when it
    // moved.
    void checkVersion() const;
    std::shared_ptr<ResultsSnapshot> load(PostgresConnection &connection) const;
    std::shared_ptr<const ResultsSnapshot> held() const;

    mutable PostgresPool m_pool;
    std::chrono::seconds m_nonceRetention;
    std::string m_secret;

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::vector<Pending> m_queue;
    bool m_closing = false;

    mutable std::mutex m_checkMutex;
    mutable std::condition_variable m_checked;
    mutable bool m_checking = false;
    mutable std::uint64_t m_checksStarted = 0;
    mutable std::uint64_t m_checksDone = 0;
    mutable std::mutex m_snapshotMutex;
    mutable std::shared_ptr<const ResultsSnapshot> m_snapshot;

    std::atomic<bool> m_failing { false };
    std::vector<std::thread> m_writers;
};

} // namespace Tollvane::Server
