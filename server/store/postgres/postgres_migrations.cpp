#include "server/store/postgres/postgres_migrations.h"

#include "server/crypto/hmac.h"
#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_transaction.h"

#include <array>
#include <string_view>

namespace Tollvane::Server {

namespace {
// Any fixed number; every instance takes the same advisory lock.
constexpr std::string_view MigrationLock = "7311462298115";
constexpr std::string_view SecretName = "form-key";

// Step n (from 1) brings the schema from version n - 1 to n. Never edit a
// step once released; add a new one.
constexpr std::array<std::string_view, 7> Steps {
    // 1: every submission, and the form nonces already used.
    R"sql(
    CREATE TABLE submissions (
        id BIGSERIAL PRIMARY KEY,
        cents INTEGER NOT NULL CHECK (cents BETWEEN 100 AND 300),
        state TEXT NOT NULL,
        submitted_at BIGINT NOT NULL,
        client_hash TEXT NOT NULL
    );
    CREATE INDEX submissions_by_state_time ON submissions (state, submitted_at);
    CREATE TABLE used_nonces (
        nonce TEXT PRIMARY KEY,
        used_at BIGINT NOT NULL
    );
    )sql",
    // 2: per-state counts of each price, filled from the kept submissions.
    R"sql(
    CREATE TABLE price_counts (
        state TEXT NOT NULL,
        cents INTEGER NOT NULL,
        count BIGINT NOT NULL,
        PRIMARY KEY (state, cents)
    );
    INSERT INTO price_counts (state, cents, count)
        SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;
    )sql",
    // 3: what instances sharing the database agree on: a version of the
    // figures that every write raises, and the secret key.
    R"sql(
    CREATE TABLE store_version (
        one BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK (one),
        version BIGINT NOT NULL
    );
    INSERT INTO store_version (version) SELECT COUNT(*) FROM submissions;
    CREATE TABLE server_secrets (
        name TEXT PRIMARY KEY,
        value TEXT NOT NULL
    );
    )sql",
    // 4: the version and the counts kept in stripes: a transaction raises
    // one stripe's version and adds to that stripe's counts, so writers on
    // different stripes never wait for each other; the figures are the sums.
    R"sql(
    CREATE TABLE store_versions (
        stripe INTEGER PRIMARY KEY,
        version BIGINT NOT NULL
    );
    INSERT INTO store_versions (stripe, version) SELECT 0, version FROM store_version;
    DROP TABLE store_version;
    ALTER TABLE price_counts ADD COLUMN stripe INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE price_counts DROP CONSTRAINT price_counts_pkey;
    ALTER TABLE price_counts ADD PRIMARY KEY (state, cents, stripe);
    )sql",
    // 5: a submission keeps nothing about who sent it. The rows are copied
    // into a new table without the keyed hashes of addresses and the old
    // table (whose files still held them) is dropped.
    R"sql(
    CREATE TABLE submissions_kept (
        id BIGINT PRIMARY KEY DEFAULT nextval('submissions_id_seq'),
        cents INTEGER NOT NULL CHECK (cents BETWEEN 100 AND 300),
        state TEXT NOT NULL,
        submitted_at BIGINT NOT NULL
    );
    INSERT INTO submissions_kept (id, cents, state, submitted_at)
        SELECT id, cents, state, submitted_at FROM submissions;
    ALTER SEQUENCE submissions_id_seq OWNED BY submissions_kept.id;
    DROP TABLE submissions;
    ALTER TABLE submissions_kept RENAME TO submissions;
    ALTER INDEX submissions_kept_pkey RENAME TO submissions_pkey;
    CREATE INDEX submissions_by_state_time ON submissions (state, submitted_at);
    )sql",
    // 6: used nonces found by age, for the writers to forget the oldest as
    // they go.
    R"sql(
    CREATE INDEX used_nonces_by_time ON used_nonces (used_at);
    )sql",
    // 7: per-state counts of each price week by week (weeks from Monday
    // 00:00 UTC, named by that second, see UtcWeek), in stripes like the
    // other counts, filled from the kept submissions. Keyed by week first,
    // so the newest weeks are one range.
    R"sql(
    CREATE TABLE weekly_counts (
        week_start BIGINT NOT NULL,
        state TEXT NOT NULL,
        cents INTEGER NOT NULL,
        stripe INTEGER NOT NULL,
        count BIGINT NOT NULL,
        PRIMARY KEY (week_start, state, cents, stripe)
    );
    INSERT INTO weekly_counts (week_start, state, cents, stripe, count)
        SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, state, cents, 0,
            COUNT(*)
        FROM submissions GROUP BY week, state, cents;
    )sql",
};

constexpr std::string_view VersionTable
    = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";

std::string sharedSecret(PostgresConnection &connection)
{
    const auto made = Crypto::toHex(Crypto::randomBytes(Crypto::SecretKeyBytes));
    connection.exec("INSERT INTO server_secrets (name, value) VALUES ($1, $2) "
                    "ON CONFLICT (name) DO NOTHING",
        { std::string(SecretName), made });
    const auto kept = connection.exec(
        "SELECT value FROM server_secrets WHERE name = $1", { std::string(SecretName) });
    return kept.text(0, 0);
}

void step(PostgresConnection &connection, int version)
{
    PostgresTransaction transaction(connection);
    connection.exec(std::string(Steps[static_cast<std::size_t>(version - 1)]));
    connection.exec(
        "INSERT INTO schema_version (version) VALUES ($1)", { std::to_string(version) });
    transaction.commit();
}
} // namespace

int PostgresMigrations::latestVersion()
{
    return static_cast<int>(Steps.size());
}

int PostgresMigrations::currentVersion(PostgresConnection &connection)
{
    const auto query = connection.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return static_cast<int>(query.integer(0, 0));
}

std::string PostgresMigrations::migrate(PostgresConnection &connection, int target)
{
    connection.exec("SELECT pg_advisory_lock($1)", { std::string(MigrationLock) });
    try {
        connection.exec(std::string(VersionTable));
        const int current = currentVersion(connection);
        if (current > latestVersion()) {
            throw std::runtime_error("the database has schema version " + std::to_string(current)
                + ", newer than this server knows (" + std::to_string(latestVersion()) + ")");
        }
        for (int version = current + 1; version <= target; ++version) {
            step(connection, version);
        }
        auto secret = target >= latestVersion() ? sharedSecret(connection) : std::string();
        connection.exec("SELECT pg_advisory_unlock($1)", { std::string(MigrationLock) });
        return secret;
    } catch (...) {
        if (connection.isOpen()) {
            connection.exec("SELECT pg_advisory_unlock($1)", { std::string(MigrationLock) });
        }
        throw;
    }
}

} // namespace Tollvane::Server
