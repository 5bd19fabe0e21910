#pragma once

#include <string>

namespace Tollvane::Server {

class PostgresConnection;

// A transaction on one connection: rolled back when it ends without
// commit() (quietly; a lost connection has ended it already).
class PostgresTransaction
{
public:
    static constexpr const char *ReadWrite = "BEGIN";
    // The figures read in one consistent view.
    static constexpr const char *ConsistentRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

    explicit PostgresTransaction(PostgresConnection &connection, const char *begin = ReadWrite);
    ~PostgresTransaction();
    PostgresTransaction(const PostgresTransaction &) = delete;
    PostgresTransaction &operator=(const PostgresTransaction &) = delete;

    // Throws PostgresConnection::Error when the commit fails.
    void commit();

private:
    PostgresConnection &m_connection;
    bool m_committed = false;
};

} // namespace Tollvane::Server
