#include "server/store/sqlite/sqlite_transaction.h"

#include "server/store/sqlite/sqlite_database.h"

#include <sqlite3.h>

namespace Tollvane::Server {

SqliteTransaction::SqliteTransaction(SqliteDatabase &database)
    : m_database(database)
{
    m_database.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    // Some errors (a full disk, say) make SQLite roll back on its own.
    if (m_committed || sqlite3_get_autocommit(m_database.handle()) != 0) {
        return;
    }
    try {
        m_database.exec("ROLLBACK");
    } catch (...) {
        // The transaction ends with the connection's next use in any case.
    }
}

void SqliteTransaction::commit()
{
    m_database.exec("COMMIT");
    m_committed = true;
}

} // namespace Tollvane::Server
