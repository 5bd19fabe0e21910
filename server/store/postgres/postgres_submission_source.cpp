/*
 * Reads every stored submission from another PostgreSQL database in batches, in id order. The
 * constructor opens one consistent-read transaction, checks that the schema is there and not newer
 * than this server knows, and declares a cursor inside that transaction. count and each read
 * therefore see the same snapshot, and read fetches from the cursor until it returns false.
 */
#include "server/store/postgres/postgres_submission_source.h"

#include "server/store/postgres/postgres_migrations.h"

namespace Tollvane::Server {

namespace {
void checkSchema(PostgresConnection &connection)
{
    const auto tables = connection.exec("SELECT to_regclass('submissions') IS NOT NULL AND "
                                        "to_regclass('schema_version') IS NOT NULL");
    // to_regclass gives null for a missing table, so the boolean comes back as the text "t" only
    // when both tables exist.
    if (tables.text(0, 0) != "t") {
        throw std::runtime_error("the source holds no Tollvane database");
    }
    const auto found = PostgresMigrations::currentVersion(connection);
    if (found > PostgresMigrations::latestVersion()) {
        throw std::runtime_error("the source has schema version " + std::to_string(found)
            + ", newer than this server knows ("
            + std::to_string(PostgresMigrations::latestVersion()) + ")");
    }
}
} // namespace

PostgresSubmissionSource::PostgresSubmissionSource(const std::string &url)
    : m_connection(url)
{
    // The count and the cursor run over whole tables, so the longer deadline is set before any
    // statement.
    m_connection.setDeadline(PostgresConnection::WholeTableDeadline);
    m_transaction.emplace(m_connection, PostgresTransaction::ConsistentRead);
    checkSchema(m_connection);
    m_connection.exec("DECLARE copied NO SCROLL CURSOR FOR "
                      "SELECT id, cents, state, submitted_at FROM submissions ORDER BY id");
}

std::int64_t PostgresSubmissionSource::count()
{
    return m_connection.exec("SELECT COUNT(*) FROM submissions").integer(0, 0);
}

bool PostgresSubmissionSource::read(std::vector<CopiedSubmission> &batch, std::size_t most)
{
    batch.clear();
    const auto rows = m_connection.exec("FETCH FORWARD " + std::to_string(most) + " FROM copied");
    for (int row = 0; row < rows.rows(); ++row) {
        batch.push_back({ rows.integer(row, 0), static_cast<int>(rows.integer(row, 1)),
            rows.text(row, 2), rows.integer(row, 3) });
    }
    // An empty fetch means the cursor is exhausted.
    return !batch.empty();
}

} // namespace Tollvane::Server
