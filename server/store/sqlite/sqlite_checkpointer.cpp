#include "server/store/sqlite/sqlite_checkpointer.h"

#include <sqlite3.h>

namespace Tollvane::Server {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path &file)
    : m_database(file)
{
    m_database.exec("PRAGMA synchronous=FULL;");
    m_thread = std::thread([this] { loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    stop();
}

void SqliteCheckpointer::logGrew(int pages)
{
    if (pages < PagesPerCheckpoint) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_due = true;
    m_wanted.notify_one();
}

void SqliteCheckpointer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wanted.notify_one();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SqliteCheckpointer::loop()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wanted.wait(lock, [this] { return m_due || m_stopping; });
            if (m_stopping) {
                return;
            }
            m_due = false;
        }
        // A checkpoint that fails (a full disk) leaves the pages in the log,
        // where they stay readable and durable; the next one tries again.
        sqlite3_wal_checkpoint_v2(
            m_database.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

} // namespace Tollvane::Server
