#include "server/store/postgres/postgres_transaction.h"

#include "server/store/postgres/postgres_connection.h"

namespace Tollvane::Server {

PostgresTransaction::PostgresTransaction(PostgresConnection &connection, const char *begin)
    : m_connection(connection)
{
    m_connection.exec(begin);
}

PostgresTransaction::~PostgresTransaction()
{
    if (m_committed) {
        return;
    }
    try {
        m_connection.rollBackQuietly();
    } catch (...) {
        // Nothing more can be done here; the pool opens a lost connection again.
    }
}

void PostgresTransaction::commit()
{
    m_connection.exec("COMMIT");
    m_committed = true;
}

} // namespace Tollvane::Server
