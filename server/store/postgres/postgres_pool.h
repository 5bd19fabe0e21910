#pragma once

#include "server/store/postgres/postgres_connection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Tollvane::Server {

// A fixed number of connections to one PostgreSQL database, lent to one
// user at a time. A connection found lost is opened again once before the
// work is given up.
class PostgresPool
{
public:
    using Work = std::function<void(PostgresConnection &)>;

    // Opens size connections; throws PostgresConnection::Error when the
    // database cannot be reached.
    PostgresPool(const std::string &url, std::size_t size);

    // Runs work on a free connection (waiting for one). When the connection
    // turns out lost, it is opened again and work runs once more; work must
    // therefore be a whole transaction that can be repeated safely.
    void run(const Work &work);

private:
    std::unique_ptr<PostgresConnection> take();
    void giveBack(std::unique_ptr<PostgresConnection> connection);

    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<PostgresConnection>> m_idle;
};

} // namespace Tollvane::Server
