/*
 * Lends the connections opened in the constructor one user at a time. run takes the last idle one,
 * waiting under the mutex until giveBack returns another, and puts it back on both the normal and
 * the throwing path.
 */
#include "server/store/postgres/postgres_pool.h"

namespace Tollvane::Server {

PostgresPool::PostgresPool(const std::string &url, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        m_idle.push_back(std::make_unique<PostgresConnection>(url));
    }
}

std::unique_ptr<PostgresConnection> PostgresPool::take()
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked again after every wake-up, so a spurious or already-claimed notify
    // keeps waiting.
    m_returned.wait(lock, [this] { return !m_idle.empty(); });
    auto connection = std::move(m_idle.back());
    m_idle.pop_back();
    return connection;
}

void PostgresPool::giveBack(std::unique_ptr<PostgresConnection> connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(connection));
    }
    m_returned.notify_one();
}

void PostgresPool::run(const Work &work)
{
    auto connection = take();
    try {
        if (!connection->isOpen()) {
            connection->reconnect();
        }
        try {
            work(*connection);
        } catch (const PostgresConnection::Error &error) {
            if (!error.lost()) {
                throw;
            }
            connection->reconnect();
            work(*connection);
        }
    } catch (...) {
        // Any failure, including a second one after reconnecting, ends the open transaction before
        // the connection goes back to the idle list, so the next borrower starts clean.
        connection->rollBackQuietly();
        giveBack(std::move(connection));
        throw;
    }
    giveBack(std::move(connection));
}

} // namespace Tollvane::Server
