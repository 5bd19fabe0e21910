/*
 * Copies submissions into a PostgreSQL database and rebuilds the figures derived from them. The
 * constructor migrates the schema, opens one read-write transaction and locks the four tables, so
 * every later call runs inside that transaction. write() inserts each batch as one statement, and
 * recount() rebuilds both count tables from the rows now held and raises the stored version.
 * recount() then returns the totals, and commit() ends the transaction. If commit() is never
 * reached, the PostgresTransaction destructor rolls everything back.
 */
#include "server/store/postgres/postgres_submission_target.h"

#include "server/store/postgres/postgres_array.h"
#include "server/store/postgres/postgres_migrations.h"

namespace Tollvane::Server {

namespace {
// unnest over four arrays yields one row per position, taking element i of each array; write()
// always builds the four arrays to the same length.
constexpr const char *InsertSql = R"sql(
    INSERT INTO submissions (id, cents, state, submitted_at)
    SELECT * FROM unnest($1::bigint[], $2::integer[], $3::text[], $4::bigint[])
    )sql";
} // namespace

PostgresSubmissionTarget::PostgresSubmissionTarget(const std::string &url)
    : m_connection(url)
{
    // Set first, so it covers the migration and every whole-table statement that follows on this
    // connection.
    m_connection.setDeadline(PostgresConnection::WholeTableDeadline);
    // Migrated before the transaction opens, so the tables named in the LOCK below exist.
    PostgresMigrations::migrate(m_connection);
    // Runs BEGIN; the table lock taken next is held until this transaction commits or rolls back.
    m_transaction.emplace(m_connection);
    // Servers on this database wait to write until the copy ends.
    m_connection.exec("LOCK TABLE submissions, price_counts, weekly_counts, store_versions "
                      "IN SHARE ROW EXCLUSIVE MODE");
}

// Runs inside the copy's transaction, so it also counts rows written here and not yet committed.
std::int64_t PostgresSubmissionTarget::heldSubmissions()
{
    return m_connection.exec("SELECT COUNT(*) FROM submissions").integer(0, 0);
}

void PostgresSubmissionTarget::write(const std::vector<CopiedSubmission> &batch)
{
    // Each column travels as the text elements of one array parameter and is cast back to its type
    // in InsertSql; an empty batch inserts nothing and adds 0 to m_written.
    std::vector<std::string> ids;
    std::vector<std::string> cents;
    std::vector<std::string> states;
    std::vector<std::string> times;
    for (const auto &submission : batch) {
        ids.push_back(std::to_string(submission.id));
        cents.push_back(std::to_string(submission.cents));
        states.push_back(submission.state);
        times.push_back(std::to_string(submission.submittedAt));
    }
    m_connection.exec(InsertSql,
        { PostgresArray::of(ids), PostgresArray::of(cents), PostgresArray::of(states),
            PostgresArray::of(times) });
    m_written += static_cast<std::int64_t>(batch.size());
}

CountTally PostgresSubmissionTarget::recount()
{
    // Rebuilt from scratch: existing rows of every stripe are deleted, and all counts go into
    // stripe 0.
    m_connection.exec("DELETE FROM price_counts");
    m_connection.exec("INSERT INTO price_counts (state, cents, stripe, count) "
                      "SELECT state, cents, 0, COUNT(*) FROM submissions GROUP BY state, cents");
    // Weeks as the store counts them (see UtcWeek).
    m_connection.exec("DELETE FROM weekly_counts");
    // Integer arithmetic, e.g. submitted_at 700000: (700000 + 259200) / 604800 = 1, times 604800
    // is 604800, minus 259200 gives week 345600.
    m_connection.exec("INSERT INTO weekly_counts (week_start, state, cents, stripe, count) "
                      "SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, "
                      "state, cents, 0, COUNT(*) FROM submissions GROUP BY week, state, cents");
    // New submissions are numbered after the copied ones.
    m_connection.exec("SELECT setval('submissions_id_seq', MAX(id)) FROM submissions "
                      "HAVING MAX(id) IS NOT NULL");
    // Adds m_written to stripe 0's version, or creates that row with it; e.g. version 40 and 25
    // copied gives 65. With nothing written, the version stays as it was.
    if (m_written > 0) {
        m_connection.exec("INSERT INTO store_versions (stripe, version) VALUES (0, $1) "
                          "ON CONFLICT (stripe) DO UPDATE "
                          "SET version = store_versions.version + EXCLUDED.version",
            { std::to_string(m_written) });
    }
    CountTally counts;
    // Read back from the tables just rebuilt, inside the same transaction; SUM merges stripes,
    // though after the rebuild each key has a single stripe-0 row.
    const auto prices = m_connection.exec(
        "SELECT state, cents, SUM(count) FROM price_counts GROUP BY state, cents");
    for (int row = 0; row < prices.rows(); ++row) {
        counts.prices[{ prices.text(row, 0), static_cast<int>(prices.integer(row, 1)) }]
            = prices.integer(row, 2);
    }
    const auto weeks = m_connection.exec("SELECT week_start, state, cents, SUM(count) "
                                         "FROM weekly_counts GROUP BY week_start, state, cents");
    for (int row = 0; row < weeks.rows(); ++row) {
        counts.weeks[{
            weeks.integer(row, 0), weeks.text(row, 1), static_cast<int>(weeks.integer(row, 2)) }]
            = weeks.integer(row, 3);
    }
    return counts;
}

void PostgresSubmissionTarget::commit()
{
    // Makes the copy and the recounts visible and releases the table lock; throws if COMMIT fails.
    m_transaction->commit();
}

} // namespace Tollvane::Server
