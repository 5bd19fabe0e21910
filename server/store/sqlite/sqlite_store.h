#pragma once

#include "server/store/batch_committer.h"
#include "server/store/batch_writer.h"
#include "server/store/sqlite/sqlite_checkpointer.h"
#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/sqlite/sqlite_used_nonces.h"
#include "server/store/submission_store.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace Tollvane::Server {

// The SQLite engine: one file in WAL mode. A single writer thread (the
// batch writer's) commits each batch in one transaction with
// synchronous=FULL, the price counts raised once for each state and price
// of the batch and the weekly counts once for each week, state and price;
// each completion runs after that commit. Checkpoints run
// beside the commits, on a thread of their own. The figures live in memory,
// loaded from the counts at start-up and updated after each commit. Its
// health, too, is published by the writer thread (which reads the file
// whenever it has had nothing to write for a moment), so that no network
// thread ever waits on the disk.
class SqliteStore final : public SubmissionStore, private BatchCommitter
{
public:
    // Opens (or creates) file and migrates it. Nonces are kept for at least
    // nonceRetention and forgotten by the commits after at most twice that
    // (see SqliteUsedNonces). Throws std::runtime_error on failure.
    SqliteStore(const std::filesystem::path &file, std::chrono::seconds nonceRetention);
    ~SqliteStore() override;

    void submit(Submission submission, Completion done) override;
    std::shared_ptr<const ResultsSnapshot> snapshot() const override;
    std::uint64_t version() const override;
    void observeBatches(BatchObserver *observer) override { m_batches.observe(observer); }
    bool healthy() const override;
    void close() override;

private:
    // Refuses a database file whose pages do not hold together.
    void checkIntegrity(const std::filesystem::path &file);
    void load();
    static std::int64_t newestTime(const PendingBatch &batch);
    // Reads the file and notes when it last answered.
    void probe();
    // On the writer's thread: the batch in one transaction, then the figures.
    void commit(const PendingBatch &batch, std::vector<Outcome> &outcomes) override;
    // On the writer's thread while it has nothing to write: probe().
    void idle() override;
    // Pages in the log beyond which the writer checkpoints itself.
    static constexpr int MaxLogPages = 4 * SqliteCheckpointer::PagesPerCheckpoint;

    // SQLite's hook after each commit of the writer: pages in the log.
    static int logGrew(void *store, sqlite3 *database, const char *name, int pages);

    SqliteDatabase m_writer;
    // The writer's statements, prepared once.
    std::optional<SqliteUsedNonces> m_usedNonces;
    std::optional<SqliteStatement> m_keep;
    std::optional<SqliteStatement> m_count;
    std::optional<SqliteStatement> m_countWeek;
    mutable std::mutex m_readerMutex;
    mutable SqliteDatabase m_reader;
    std::optional<SqliteCheckpointer> m_checkpointer;

    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const ResultsSnapshot> m_snapshot;
    std::atomic<std::uint64_t> m_version { 0 };
    std::atomic<bool> m_writeFailed { false };
    // When the file last answered a read or took a commit (steady clock).
    std::atomic<std::chrono::steady_clock::rep> m_lastAnswer { 0 };

    // Last, so that its thread ends before anything it uses goes.
    BatchWriter m_batches;
};

} // namespace Tollvane::Server
