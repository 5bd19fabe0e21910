#pragma once

#include <string_view>

namespace Tollvane::Server {

class SqliteDatabase;

// A write transaction on one connection (BEGIN IMMEDIATE, so the write lock
// is taken at once): rolled back when it ends without commit(), unless
// SQLite already ended it itself.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase &database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    // Throws, leaving the transaction to be rolled back, when the commit fails.
    void commit();

private:
    SqliteDatabase &m_database;
    bool m_committed = false;
};

} // namespace Tollvane::Server
