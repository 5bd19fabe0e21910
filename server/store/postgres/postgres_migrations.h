#pragma once

#include <string>

namespace Tollvane::Server {

class PostgresConnection;

// Brings a PostgreSQL database to the schema this server uses: the same
// tables as the SQLite engine, plus what instances sharing the database
// agree on (the version of the figures and the secret key). Runs under an
// advisory lock, so instances that start together migrate once.
class PostgresMigrations
{
public:
    static int latestVersion();
    static int currentVersion(PostgresConnection &connection);
    // Migrates up to target and returns the secret key all instances share
    // (made by the first one). Throws std::runtime_error on failure or when
    // the database is newer than this server knows.
    static std::string migrate(PostgresConnection &connection, int target = latestVersion());
};

} // namespace Tollvane::Server
