/*
 * Opens and closes one SQLite connection, runs statement text, and turns failures into
 * std::runtime_error carrying SQLite's own message.
 */
#include "server/store/sqlite/sqlite_database.h"

#include <sqlite3.h>
#include <stdexcept>

namespace Tollvane::Server {

namespace {
constexpr int BusyTimeoutMs = 5000;
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path &file, Access access)
{
    // NOMUTEX drops SQLite's per-connection locking, so each connection must be used by one thread
    // at a time.
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle holding the message, and it must be closed; a
        // null handle means allocation failed.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open the database " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A statement waits up to 5000 ms for another connection's lock before failing as busy.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(std::string_view sql)
{
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("database statement failed");
    }
}

void SqliteDatabase::fail(std::string_view what) const
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

} // namespace Tollvane::Server
