#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Tollvane::Server {

class SqliteDatabase;

// A prepared SQLite statement, reset for reuse after each run.
class SqliteStatement
{
public:
    SqliteStatement(SqliteDatabase &database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int position, std::int64_t value);
    SqliteStatement &bind(int position, std::string_view value);
    // Steps once; true while a row is available. Throws on error.
    bool step();
    // Runs to completion and resets; returns the rows changed.
    int run();
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;

private:
    SqliteDatabase &m_database;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace Tollvane::Server
