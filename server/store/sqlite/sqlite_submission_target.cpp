#include "server/store/sqlite/sqlite_submission_target.h"

#include "server/store/sqlite/sqlite_migrations.h"

namespace Tollvane::Server {

SqliteSubmissionTarget::SqliteSubmissionTarget(const std::filesystem::path &file)
    : m_database(file)
{
    // As the server keeps its database.
    m_database.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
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
        m_insert->bind(1, submission.id)
            .bind(2, static_cast<std::int64_t>(submission.cents))
            .bind(3, submission.state)
            .bind(4, submission.submittedAt)
            .run();
    }
}

PriceTally SqliteSubmissionTarget::recount()
{
    // The version of the figures is the newest submission's id, kept with
    // the rows.
    m_database.exec("DELETE FROM price_counts;"
                    "INSERT INTO price_counts (state, cents, count)"
                    "    SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents;");
    PriceTally counts;
    SqliteStatement query(m_database, "SELECT state, cents, count FROM price_counts");
    while (query.step()) {
        counts[{ query.text(0), static_cast<int>(query.integer(1)) }] = query.integer(2);
    }
    return counts;
}

void SqliteSubmissionTarget::commit()
{
    m_insert.reset();
    m_transaction->commit();
}

} // namespace Tollvane::Server
