/*
 * Backs up and restores SQLite database files with SQLite's online backup API. backUp() copies a
 * live database into target plus ".partial" under one read transaction and checks the copy's
 * integrity. Only then does it rename the copy over target; any exception removes the partial file
 * and its journal files. verify() accepts a file only if it has the required tables, a known
 * schema version and a passing integrity check. restore() runs verify() first, then copies pages
 * into the destination and checks the result.
 */
#include "server/store/sqlite/sqlite_backup.h"

#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_migrations.h"
#include "server/store/sqlite/sqlite_statement.h"

#include <array>
#include <chrono>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace Tollvane::Server {

namespace {
constexpr std::string_view PartialSuffix = ".partial";
// How long a step waits when another connection holds a lock it needs.
constexpr std::chrono::milliseconds BusyPause { 10 };
// The single-row answer integrity_check gives for a sound database.
constexpr std::string_view IntegrityOk = "ok";
// Tables every schema this program knows has.
constexpr std::array<std::string_view, 3> RequiredTables { "submissions", "price_counts",
    "schema_version" };

// Copies every page of from's main database into to's, PagesPerStep at a
// time.
void copyPages(SqliteDatabase &from, SqliteDatabase &to)
{
    // Errors are reported through the destination connection's message.
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (backup == nullptr) {
        to.fail("cannot begin the copy");
    }
    int result = SQLITE_OK;
    // SQLITE_OK means pages remain; BUSY or LOCKED retry after BusyPause; any other result,
    // SQLITE_DONE or an error, ends the loop.
    do {
        result = sqlite3_backup_step(backup, SqliteBackup::PagesPerStep);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
            std::this_thread::sleep_for(BusyPause);
        }
    } while (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED);
    // Called on every path so the backup handle is released; the last step's result, not finish's,
    // decides success.
    sqlite3_backup_finish(backup);
    if (result != SQLITE_DONE) {
        to.fail("cannot copy the database");
    }
}

// Returns the first row of the check's report, or "no answer" when it gives none.
std::string integrity(SqliteDatabase &database)
{
    SqliteStatement check(database, "PRAGMA integrity_check");
    return check.step() ? check.text(0) : std::string("no answer");
}

std::filesystem::path partialOf(const std::filesystem::path &target)
{
    auto partial = target;
    partial += PartialSuffix;
    return partial;
}

// Deletes the file and its -wal, -shm and -journal siblings (e.g. "x.partial-wal"), ignoring any
// that are missing.
void removeWithJournals(const std::filesystem::path &file)
{
    std::error_code ignored;
    for (const std::string_view suffix : { "", "-wal", "-shm", "-journal" }) {
        auto part = file;
        part += suffix;
        std::filesystem::remove(part, ignored);
    }
}
} // namespace

void SqliteBackup::backUp(
    const std::filesystem::path &database, const std::filesystem::path &target)
{
    if (!std::filesystem::exists(database)) {
        throw std::runtime_error("there is no database at " + database.string());
    }
    const auto partial = partialOf(target);
    // Leftovers from an earlier failed attempt go first, so the copy starts on a fresh file.
    removeWithJournals(partial);
    try {
        {
            SqliteDatabase from(database, SqliteDatabase::Access::ReadOnly);
            // One read transaction for the whole copy: in WAL mode it sees
            // the database as it stood when it began, whatever the server
            // commits meanwhile, so the copy never has to start over.
            from.exec("BEGIN");
            // BEGIN alone is deferred; this first read is what fixes the snapshot the copy then
            // sees.
            SqliteStatement(from, "SELECT COUNT(*) FROM sqlite_schema").step();
            SqliteDatabase to(partial);
            copyPages(from, to);
            from.exec("COMMIT");
            const auto verdict = integrity(to);
            if (verdict != IntegrityOk) {
                throw std::runtime_error("the copy fails its integrity check: " + verdict);
            }
        }
        // Reached only after the inner block has closed both connections and the copy has passed
        // its check.
        std::filesystem::rename(partial, target);
    } catch (...) {
        removeWithJournals(partial);
        throw;
    }
}

void SqliteBackup::verify(const std::filesystem::path &source)
{
    if (!std::filesystem::is_regular_file(source)) {
        throw std::runtime_error(source.string() + " is not a file");
    }
    const auto notOurs = source.string() + " is not a Tollvane database";
    try {
        SqliteDatabase database(source, SqliteDatabase::Access::ReadOnly);
        // Each required table must appear exactly once as a table in sqlite_schema.
        for (const auto table : RequiredTables) {
            SqliteStatement find(
                database, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = ?");
            find.bind(1, table);
            if (!find.step() || find.integer(0) != 1) {
                throw std::runtime_error(notOurs);
            }
        }
        SqliteStatement version(database, "SELECT MAX(version) FROM schema_version");
        // An empty schema_version makes MAX NULL, which reads as 0 and is rejected below.
        const auto found = version.step() ? version.integer(0) : 0;
        // e.g. with seven known steps, version 8 or 0 throws.
        if (found < 1 || found > SqliteMigrations::latestVersion()) {
            throw std::runtime_error(source.string() + " has schema version "
                + std::to_string(found) + ", which this server does not know (it knows 1 to "
                + std::to_string(SqliteMigrations::latestVersion()) + ")");
        }
        const auto verdict = integrity(database);
        if (verdict != IntegrityOk) {
            throw std::runtime_error(source.string() + " fails its integrity check: " + verdict);
        }
    } catch (const std::runtime_error &error) {
        // SQLite's own words for a file that is not a database at all.
        if (std::string(error.what()).find("file is not a database") != std::string::npos) {
            // Opening can succeed on any file; this message comes from the first statement that
            // reads it.
            throw std::runtime_error(notOurs);
        }
        throw;
    }
}

void SqliteBackup::restore(
    const std::filesystem::path &source, const std::filesystem::path &database)
{
    verify(source);
    SqliteDatabase from(source, SqliteDatabase::Access::ReadOnly);
    // Opened read-write, created if missing; the copy replaces its whole content.
    SqliteDatabase to(database);
    copyPages(from, to);
    const auto verdict = integrity(to);
    if (verdict != IntegrityOk) {
        throw std::runtime_error("the restored database fails its integrity check: " + verdict);
    }
}

} // namespace Tollvane::Server
