/*
 * Adapts the SQLite store to the StoreEngine interface the storage suites drive. Each call to
 * migrate, currentVersion, exec, execInTransaction or single builds its own SqliteDatabase on the
 * file, and that object lives only for the call. open hands the file and the nonce retention to a
 * new SqliteStore. The default constructor puts the file in a temporary folder that lives as long
 * as the engine; the other constructor takes a file a server left behind.
 */
#pragma once

#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_migrations.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/sqlite/sqlite_store.h"
#include "server/store/sqlite/sqlite_transaction.h"
#include "store_engine.h"

#include <QTemporaryDir>
#include <filesystem>

// The SQLite engine on a file in a temporary folder of its own, or on the
// file a server kept.
class SqliteEngine final : public StoreEngine
{
public:
    // m_dir is declared before m_file, so it is built first and its path is ready here; swapping
    // the two fields would read m_dir before it exists.
    SqliteEngine()
        : m_file(m_dir.filePath(QStringLiteral("tollvane.sqlite")).toStdString())
    { }
    explicit SqliteEngine(std::filesystem::path file)
        : m_file(std::move(file))
    { }

    const std::filesystem::path &file() const { return m_file; }

    std::unique_ptr<Tollvane::Server::SubmissionStore> open(
        std::chrono::seconds nonceRetention) override
    {
        return std::make_unique<Tollvane::Server::SqliteStore>(file(), nonceRetention);
    }
    void migrate(int version) override
    {
        Tollvane::Server::SqliteDatabase database(file());
        Tollvane::Server::SqliteMigrations::migrate(database, version);
    }
    int currentVersion() override
    {
        Tollvane::Server::SqliteDatabase database(file());
        return Tollvane::Server::SqliteMigrations::currentVersion(database);
    }
    int latestVersion() const override
    {
        return Tollvane::Server::SqliteMigrations::latestVersion();
    }
    void exec(const std::string &sql) override
    {
        Tollvane::Server::SqliteDatabase(file()).exec(sql);
    }
    void execInTransaction(const std::string &sql, bool commit) override
    {
        Tollvane::Server::SqliteDatabase database(file());
        // The guard is built before the SQL runs. When commit is false it goes out of scope with
        // the work uncommitted, and whatever follows is the guard's own doing.
        Tollvane::Server::SqliteTransaction transaction(database);
        database.exec(sql);
        if (commit)
            transaction.commit();
    }
    std::int64_t single(const std::string &sql) override
    {
        Tollvane::Server::SqliteDatabase database(file());
        Tollvane::Server::SqliteStatement query(database, sql);
        // With no row it returns -1, which a COUNT(*) or SUM can never give, so "no answer" cannot
        // pass for zero.
        return query.step() ? query.integer(0) : -1;
    }

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_file;
};
