/*
 * Wraps one prepared statement: bind values, then step for rows or run() to completion. Every
 * failure throws through SqliteDatabase::fail, which carries the connection's message.
 */
#include "server/store/sqlite/sqlite_statement.h"

#include "server/store/sqlite/sqlite_database.h"

#include <sqlite3.h>

namespace Tollvane::Server {

SqliteStatement::SqliteStatement(SqliteDatabase &database, std::string_view sql)
    : m_database(database)
{
    // Passing the size lets a string_view without a terminating zero work; only the first
    // statement in the text is prepared.
    if (sqlite3_prepare_v2(
            database.handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        database.fail("cannot prepare a database statement");
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int position, std::int64_t value)
{
    if (sqlite3_bind_int64(m_statement, position, value) != SQLITE_OK) {
        m_database.fail("cannot bind a number");
    }
    return *this;
}

SqliteStatement &SqliteStatement::bind(int position, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may end right after the call.
    if (sqlite3_bind_text(
            m_statement, position, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT)
        != SQLITE_OK) {
        m_database.fail("cannot bind a text");
    }
    return *this;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result != SQLITE_DONE) {
        // Reset so the statement can be stepped again after the throw.
        sqlite3_reset(m_statement);
        m_database.fail("database statement failed");
    }
    return false;
}

int SqliteStatement::run()
{
    // Any rows are stepped past and discarded; reset() also clears bindings, so each run needs
    // fresh binds.
    while (step()) { }
    reset();
    return sqlite3_changes(m_database.handle());
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::text(int column) const
{
    const auto *bytes = sqlite3_column_text(m_statement, column);
    // A NULL column gives an empty string; the text ends at its first zero byte.
    return bytes ? std::string(reinterpret_cast<const char *>(bytes)) : std::string();
}

} // namespace Tollvane::Server
