#pragma once

namespace Tollvane::Server {

class SqliteDatabase;

// The versioned schema of the SQLite engine. Each step runs in its own
// transaction together with the update of schema_version.
class SqliteMigrations
{
public:
    static int latestVersion();
    // The version the database is at; 0 for a new, empty database.
    static int currentVersion(SqliteDatabase &database);
    // Brings the database up to target (default: the latest). Throws when the
    // database is newer than this program knows.
    static void migrate(SqliteDatabase &database, int target = latestVersion());
};

} // namespace Tollvane::Server
