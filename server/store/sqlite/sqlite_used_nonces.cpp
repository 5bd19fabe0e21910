#include "server/store/sqlite/sqlite_used_nonces.h"

#include "server/store/sqlite/sqlite_database.h"

#include <string>

namespace Tollvane::Server {

namespace {
std::string tableOf(int generation)
{
    return "used_nonces_" + std::to_string(generation);
}
} // namespace

SqliteUsedNonces::SqliteUsedNonces(SqliteDatabase &writer, std::chrono::seconds retention)
    : m_writer(writer)
    , m_retention(retention.count())
    , m_insert { SqliteStatement(writer,
                     "INSERT INTO " + tableOf(0)
                         + " (nonce, used_at) VALUES (?, ?) ON CONFLICT DO NOTHING"),
        SqliteStatement(writer,
            "INSERT INTO " + tableOf(1)
                + " (nonce, used_at) VALUES (?, ?) ON CONFLICT DO NOTHING") }
    , m_find { SqliteStatement(writer, "SELECT 1 FROM " + tableOf(0) + " WHERE nonce = ?"),
        SqliteStatement(writer, "SELECT 1 FROM " + tableOf(1) + " WHERE nonce = ?") }
    , m_save(writer, "UPDATE nonce_generation SET current = ?, started_at = ?")
{
    SqliteStatement read(writer, "SELECT current, started_at FROM nonce_generation");
    if (read.step()) {
        m_current = static_cast<int>(read.integer(0));
        m_startedAt = read.integer(1);
    }
}

void SqliteUsedNonces::moveOn(std::int64_t now)
{
    if (now < m_startedAt) {
        // The clock went back: the current generation starts over from now,
        // which only keeps its nonces longer.
        m_startedAt = now;
        save();
        return;
    }
    const auto age = now - m_startedAt;
    if (age < m_retention) {
        return;
    }
    // Every nonce of the other generation was used before the current one
    // started, a retention ago or more. After a long pause, so are the
    // current generation's own.
    empty(other());
    if (age / 2 >= m_retention) {
        empty(m_current);
    }
    m_current = other();
    m_startedAt = now;
    save();
}

bool SqliteUsedNonces::use(std::string_view nonce, std::int64_t time)
{
    auto &earlier = m_find[static_cast<std::size_t>(other())];
    const bool usedEarlier = earlier.bind(1, nonce).step();
    earlier.reset();
    if (usedEarlier) {
        return false;
    }
    return m_insert[static_cast<std::size_t>(m_current)].bind(1, nonce).bind(2, time).run() > 0;
}

void SqliteUsedNonces::empty(int generation)
{
    // Without a WHERE clause, SQLite drops the table's pages at once.
    m_writer.exec("DELETE FROM " + tableOf(generation));
}

void SqliteUsedNonces::save()
{
    m_save.bind(1, static_cast<std::int64_t>(m_current)).bind(2, m_startedAt).run();
}

} // namespace Tollvane::Server
