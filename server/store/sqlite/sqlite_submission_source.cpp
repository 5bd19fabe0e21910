/*
 * Reads every submission of an existing database file without changing it, inside one read
 * transaction that begins in the constructor and lasts until the destructor, so count() and all
 * the batches of read() describe the same state of the file. The constructor refuses a missing
 * path, a file without both tables, or a schema newer than the migrations know, and then prepares
 * one id-ordered row statement. read() steps that statement in batches. The destructor releases
 * the statement before it ends the transaction.
 */
#include "server/store/sqlite/sqlite_submission_source.h"

#include "server/store/sqlite/sqlite_migrations.h"

#include <stdexcept>

namespace Tollvane::Server {

namespace {
// This runs inside the member initializer, so a missing path or a directory is refused before any
// connection is opened on it.
const std::filesystem::path &existing(const std::filesystem::path &file)
{
    if (!std::filesystem::is_regular_file(file)) {
        throw std::runtime_error("there is no database at " + file.string());
    }
    return file;
}

void checkSchema(SqliteDatabase &database, const std::filesystem::path &file)
{
    SqliteStatement tables(database,
        "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('submissions', "
        "'schema_version')");
    // Both names must be present: a count of 1 means that only one of the two tables exists.
    if (!tables.step() || tables.integer(0) != 2) {
        throw std::runtime_error(file.string() + " is not a Tollvane database");
    }
    SqliteStatement version(database, "SELECT MAX(version) FROM schema_version");
    // Only a version above latestVersion() is refused. An older schema is read as it stands, since
    // a read-only connection cannot migrate it.
    const auto found = version.step() ? version.integer(0) : 0;
    if (found > SqliteMigrations::latestVersion()) {
        throw std::runtime_error(file.string() + " has schema version " + std::to_string(found)
            + ", newer than this server knows (" + std::to_string(SqliteMigrations::latestVersion())
            + ")");
    }
}
} // namespace

SqliteSubmissionSource::SqliteSubmissionSource(const std::filesystem::path &file)
    : m_database(existing(file), SqliteDatabase::Access::ReadOnly)
{
    // In WAL mode one read transaction sees the database as it stood when
    // it began, whatever a running server commits meanwhile.
    m_database.exec("BEGIN");
    // The check runs after BEGIN, so the schema checked is the one the transaction sees.
    checkSchema(m_database, file);
    m_rows.emplace(
        m_database, "SELECT id, cents, state, submitted_at FROM submissions ORDER BY id");
}

SqliteSubmissionSource::~SqliteSubmissionSource()
{
    // The row statement is released before COMMIT, so it is no longer open when the transaction
    // ends.
    m_rows.reset();
    try {
        m_database.exec("COMMIT");
    } catch (const std::exception &) {
        // Nothing was written; the connection closes either way.
    }
}

std::int64_t SqliteSubmissionSource::count()
{
    SqliteStatement query(m_database, "SELECT COUNT(*) FROM submissions");
    // This is counted in the same transaction as the rows, so it equals the total that read() will
    // return.
    return query.step() ? query.integer(0) : 0;
}

bool SqliteSubmissionSource::read(std::vector<CopiedSubmission> &batch, std::size_t most)
{
    batch.clear();
    while (!m_exhausted && batch.size() < most) {
        if (!m_rows->step()) {
            m_exhausted = true;
            break;
        }
        // Columns are read in the SELECT's order (id, cents, state, submitted_at), and cents is
        // narrowed to int.
        batch.push_back({ m_rows->integer(0), static_cast<int>(m_rows->integer(1)), m_rows->text(2),
            m_rows->integer(3) });
    }
    // A batch comes back short or empty only once the rows have run out.
    return !batch.empty();
}

} // namespace Tollvane::Server
