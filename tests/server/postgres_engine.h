/*
 * Gives the store tests a PostgreSQL engine on its own new database, created in the constructor
 * through the cluster's admin database. Each helper opens a fresh connection to that database's
 * URL, and open() builds a PostgresStore from the same URL, pool size and retention, sharing one
 * system clock.
 */
#pragma once

#include "postgres_cluster.h"
#include "server/results/system_clock.h"
#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_migrations.h"
#include "server/store/postgres/postgres_store.h"
#include "server/store/postgres/postgres_transaction.h"
#include "store_engine.h"

// The PostgreSQL engine on a new database in the test's own cluster.
class PostgresEngine final : public StoreEngine
{
public:
    // The database is named name; stores keep poolSize connections.
    PostgresEngine(PostgresCluster &cluster, const QString &name, std::size_t poolSize)
        : m_url(createDatabase(cluster, name))
        , m_poolSize(poolSize)
    { }

    // A new, empty database named name in cluster; its URL.
    static std::string createDatabase(PostgresCluster &cluster, const QString &name)
    {
        // The name goes into the statement as it stands, so it must be a valid unquoted
        // identifier; the database is created over a connection to the admin database.
        Tollvane::Server::PostgresConnection(cluster.adminUrl())
            .exec("CREATE DATABASE " + name.toStdString());
        return cluster.url(name);
    }

    const std::string &url() const { return m_url; }

    std::unique_ptr<Tollvane::Server::SubmissionStore> open(
        std::chrono::seconds nonceRetention) override
    {
        return std::make_unique<Tollvane::Server::PostgresStore>(
            m_url, m_poolSize, nonceRetention, m_clock);
    }
    void migrate(int version) override
    {
        Tollvane::Server::PostgresConnection connection(m_url);
        Tollvane::Server::PostgresMigrations::migrate(connection, version);
    }
    int currentVersion() override
    {
        Tollvane::Server::PostgresConnection connection(m_url);
        return Tollvane::Server::PostgresMigrations::currentVersion(connection);
    }
    int latestVersion() const override
    {
        return Tollvane::Server::PostgresMigrations::latestVersion();
    }
    void exec(const std::string &sql) override
    {
        Tollvane::Server::PostgresConnection(m_url).exec(sql);
    }
    void execInTransaction(const std::string &sql, bool commit) override
    {
        Tollvane::Server::PostgresConnection connection(m_url);
        // The transaction is committed only when commit is true; otherwise it leaves scope without
        // commit().
        Tollvane::Server::PostgresTransaction transaction(connection);
        connection.exec(sql);
        if (commit)
            transaction.commit();
    }
    std::int64_t single(const std::string &sql) override
    {
        // The value in the first row and first column of the result, read as an integer.
        return Tollvane::Server::PostgresConnection(m_url).exec(sql).integer(0, 0);
    }

private:
    // Declared before m_poolSize, so it is set first, and the database exists before anything else
    // is built.
    std::string m_url;
    std::size_t m_poolSize;
    Tollvane::Server::SystemClock m_clock;
};
