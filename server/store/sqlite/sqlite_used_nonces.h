#pragma once

#include "server/store/sqlite/sqlite_statement.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace Tollvane::Server {

class SqliteDatabase;

// The form nonces already used, kept on the writer's connection in two
// generations that take turns: new nonces go to the current one, and once it
// is a retention old the other (whose nonces are all older than that) is
// emptied and becomes current. Forgetting is then one truncation per
// retention, never a delete per row, and the tables hold the nonces of one
// to two retentions. Every call belongs in the writer's open transaction.
class SqliteUsedNonces
{
public:
    SqliteUsedNonces(SqliteDatabase &writer, std::chrono::seconds retention);

    // Moves to the next generation when the current one is due, at time now
    // (seconds since the epoch, the submissions' own clock).
    void moveOn(std::int64_t now);
    // Notes nonce as used at time; false when it was used before.
    bool use(std::string_view nonce, std::int64_t time);

private:
    static constexpr int Generations = 2;

    int other() const { return 1 - m_current; }
    void empty(int generation);
    void save();

    SqliteDatabase &m_writer;
    std::int64_t m_retention;
    int m_current = 0;
    std::int64_t m_startedAt = 0;
    std::array<SqliteStatement, Generations> m_insert;
    std::array<SqliteStatement, Generations> m_find;
    SqliteStatement m_save;
};

} // namespace Tollvane::Server
