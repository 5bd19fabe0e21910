#include "server/store/sqlite/sqlite_migrations.h"

#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/sqlite/sqlite_transaction.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace Tollvane::Server {

namespace {
// Step n (from 1) brings the schema from version n - 1 to n. Never edit a
// step once released; add a new one.
constexpr std::array<std::string_view, 7> Steps {
    // 1: every submission, and the form nonces already used.
    R"sql(
    CREATE TABLE submissions (
        id INTEGER PRIMARY KEY,
        cents INTEGER NOT NULL CHECK (cents BETWEEN 100 AND 300),
        state TEXT NOT NULL,
        submitted_at INTEGER NOT NULL,
        client_hash TEXT NOT NULL
    );
    CREATE INDEX submissions_by_state_time ON submissions (state, submitted_at);
    CREATE TABLE used_nonces (
        nonce TEXT PRIMARY KEY,
        used_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    )sql",
    // 2: per-state counts of each price, filled from the kept submissions.
    R"sql(
    CREATE TABLE price_counts (
        state TEXT NOT NULL,
        cents INTEGER NOT NULL,
        count INTEGER NOT NULL,
        PRIMARY KEY (state, cents)
    ) WITHOUT ROWID;
    INSERT INTO price_counts (state, cents, count)
        SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;
    )sql",
    // 3: a submission keeps nothing about who sent it. The keyed hashes of
    // addresses go, and the rows are rewritten with the bytes they held
    // overwritten (the log is emptied at start-up, see SqliteStore).
    R"sql(
    PRAGMA secure_delete = ON;
    ALTER TABLE submissions DROP COLUMN client_hash;
    PRAGMA secure_delete = OFF;
    )sql",
    // 4: used nonces found by age, for the writer to forget the oldest as
    // it goes.
    R"sql(
    CREATE INDEX used_nonces_by_time ON used_nonces (used_at);
    )sql",
    // 5: the version of the figures, raised by every commit that keeps a
    // submission, so that it never goes back when the server starts again.
    R"sql(
    CREATE TABLE store_version (
        one INTEGER PRIMARY KEY CHECK (one = 1),
        version INTEGER NOT NULL
    );
    INSERT INTO store_version (one, version) SELECT 1, COUNT(*) FROM submissions;
    )sql",
    // 6: used nonces in two generations that take turns, so that forgetting
    // the old ones empties a whole table rather than deleting rows one by
    // one; the view reads both. The version of the figures is the newest
    // submission's id, which commits raise anyway: it needs no row of its
    // own (every id so far is at least the count the old row started at).
    R"sql(
    DROP INDEX used_nonces_by_time;
    ALTER TABLE used_nonces RENAME TO used_nonces_0;
    CREATE TABLE used_nonces_1 (
        nonce TEXT PRIMARY KEY,
        used_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE VIEW used_nonces AS
        SELECT nonce, used_at FROM used_nonces_0 UNION ALL SELECT nonce, used_at FROM used_nonces_1;
    CREATE TABLE nonce_generation (
        one INTEGER PRIMARY KEY CHECK (one = 1),
        current INTEGER NOT NULL CHECK (current IN (0, 1)),
        started_at INTEGER NOT NULL
    );
    INSERT INTO nonce_generation (one, current, started_at)
        SELECT 1, 0, COALESCE(MIN(used_at), 0) FROM used_nonces_0;
    DROP TABLE store_version;
    )sql",
    // 7: per-state counts of each price week by week (weeks from Monday
    // 00:00 UTC, named by that second, see UtcWeek), filled from the kept
    // submissions. Keyed by week first, so the newest weeks are one range.
    R"sql(
    CREATE TABLE weekly_counts (
        week_start INTEGER NOT NULL,
        state TEXT NOT NULL,
        cents INTEGER NOT NULL,
        count INTEGER NOT NULL,
        PRIMARY KEY (week_start, state, cents)
    ) WITHOUT ROWID;
    INSERT INTO weekly_counts (week_start, state, cents, count)
        SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, state, cents, COUNT(*)
        FROM submissions GROUP BY week, state, cents;
    )sql",
};

constexpr std::string_view VersionTable
    = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);";
} // namespace

int SqliteMigrations::latestVersion()
{
    return static_cast<int>(Steps.size());
}

int SqliteMigrations::currentVersion(SqliteDatabase &database)
{
    database.exec(VersionTable);
    SqliteStatement query(database, "SELECT MAX(version) FROM schema_version");
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

void SqliteMigrations::migrate(SqliteDatabase &database, int target)
{
    const int current = currentVersion(database);
    if (current > latestVersion()) {
        throw std::runtime_error("the database has schema version " + std::to_string(current)
            + ", newer than this server knows (" + std::to_string(latestVersion()) + ")");
    }
    for (int version = current + 1; version <= target; ++version) {
        SqliteTransaction transaction(database);
        database.exec(Steps[static_cast<std::size_t>(version - 1)]);
        SqliteStatement record(database, "INSERT INTO schema_version (version) VALUES (?)");
        record.bind(1, static_cast<std::int64_t>(version)).run();
        transaction.commit();
    }
}

} // namespace Tollvane::Server
