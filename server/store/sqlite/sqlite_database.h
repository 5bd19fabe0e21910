#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace Tollvane::Server {

// One open connection to an SQLite database file.
class SqliteDatabase
{
public:
    enum class Access { ReadWrite, ReadOnly };

    // ReadWrite creates the file when it is missing; ReadOnly never writes
    // to the database (nor takes any lock beyond a reader's).
    explicit SqliteDatabase(const std::filesystem::path &file, Access access = Access::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Runs one or more statements without results; throws on error.
    void exec(std::string_view sql);
    sqlite3 *handle() const { return m_db; }
    // Throws std::runtime_error naming what failed and SQLite's message.
    [[noreturn]] void fail(std::string_view what) const;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace Tollvane::Server
