/*
 * Creates the database file if it is missing, sets WAL mode and full sync, migrates the schema,
 * then opens one immediate write transaction that every later call runs inside. write() inserts
 * the rows through one prepared statement. recount() rebuilds both count tables from the rows now
 * held and reads them back. commit() ends the transaction. If the object is destroyed without
 * commit(), the transaction's destructor rolls back every row and count.
 */
#include "server/store/sqlite/sqlite_submission_target.h"

#include "server/store/sqlite/sqlite_migrations.h"

namespace Tollvane::Server {

SqliteSubmissionTarget::SqliteSubmissionTarget(const std::filesystem::path &file)
    : m_database(file)
{
    // As the server keeps its database.
    m_database.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // Migration comes before the transaction begins, so the insert statement prepared below finds
    // its table.
    SqliteMigrations::migrate(m_database);
    m_transaction.emplace(m_database);
    m_insert.emplace(
        m_database, "INSERT INTO submissions (id, cents, state, submitted_at) VALUES (?, ?, ?, ?)");
}

std::int64_t SqliteSubmissionTarget::heldSubmissions()
{
    SqliteStatement query(m_database, "SELECT COUNT(*) FROM submissions");
    return query.step() ? query.integer(0) : 0;
}

void SqliteSubmissionTarget::write(const std::vector<CopiedSubmission> &batch)
{
    for (const auto &submission : batch) {
        // Each id is bound as given, so every copied submission keeps its id.
        m_insert->bind(1, submission.id)
            .bind(2, static_cast<std::int64_t>(submission.cents))
            .bind(3, submission.state)
            .bind(4, submission.submittedAt)
            .run();
    }
}

// Both count tables are emptied and then refilled from all held rows, so counts left by migration
// do not add up twice. For example, submitted_at 0 gives (0 + 259200) / 604800 * 604800 - 259200 =
// -259200 as its week.
CountTally SqliteSubmissionTarget::recount()
{
    // The version of the figures is the newest submission's id, kept with
    // the rows. Weeks are counted as the store counts them (see UtcWeek).
    m_database.exec("DELETE FROM price_counts;"
                    "INSERT INTO price_counts (state, cents, count)"
                    "    SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;"
                    "DELETE FROM weekly_counts;"
                    "INSERT INTO weekly_counts (week_start, state, cents, count)"
                    "    SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week,"
                    "        state, cents, COUNT(*) FROM submissions GROUP BY week, state, cents;");
    CountTally counts;
    SqliteStatement prices(m_database, "SELECT state, cents, count FROM price_counts");
    while (prices.step()) {
        // The counts are read back from the tables themselves, so the caller compares what will be
        // committed.
        counts.prices[{ prices.text(0), static_cast<int>(prices.integer(1)) }] = prices.integer(2);
    }
    SqliteStatement weeks(m_database, "SELECT week_start, state, cents, count FROM weekly_counts");
    while (weeks.step()) {
        counts.weeks[{ weeks.integer(0), weeks.text(1), static_cast<int>(weeks.integer(2)) }]
            = weeks.integer(3);
    }
    return counts;
}

void SqliteSubmissionTarget::commit()
{
    // The insert statement is released before COMMIT, so it is no longer open when the transaction
    // ends.
    m_insert.reset();
    m_transaction->commit();
}

} // namespace Tollvane::Server
