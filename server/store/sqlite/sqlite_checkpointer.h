#pragma once

#include "server/store/sqlite/sqlite_database.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace Tollvane::Server {

// Copies a WAL database's committed pages back into the database file on a
// thread and connection of its own, so that the writer's commits never wait
// for it. The writer says how long the log has grown after each commit; the
// copying starts once it holds enough pages and runs beside later commits
// (a passive checkpoint: it never blocks a writer or a reader).
class SqliteCheckpointer
{
public:
    // Pages in the log that start a checkpoint (SQLite's own default).
    static constexpr int PagesPerCheckpoint = 1000;

    explicit SqliteCheckpointer(const std::filesystem::path &file);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer &) = delete;
    SqliteCheckpointer &operator=(const SqliteCheckpointer &) = delete;

    // Called by the writer after a commit with the pages now in the log.
    void logGrew(int pages);
    // Finishes a checkpoint under way and stops.
    void stop();

private:
    void loop();

    SqliteDatabase m_database;
    std::mutex m_mutex;
    std::condition_variable m_wanted;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Tollvane::Server
