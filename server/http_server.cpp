/*
 * Listens for TCP connections, hands each accepted socket to a Session on the context
 * m_pool.next() returns, and keeps the live sessions in a mutex-guarded map of weak pointers keyed
 * by their address. listen must run before start, which arms the SIGINT/SIGTERM wait, the SIGHUP
 * loop and the accept loop. shutdown closes the acceptor, cancels the signal waits, arms the grace
 * timer and asks idle sessions to stop. Each sessionEnded removes its entry and, during shutdown,
 * posts a check that releases the pool once the map is empty.
 */
#include "server/http_server.h"

#include "server/session.h"

#include <boost/asio/post.hpp>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace Tollvane::Server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(
    IoPool &pool, RequestHandler &handler, ClientAddress clients, ServerLimits limits)
    : m_pool(pool)
    , m_handler(handler)
    , m_clients(std::move(clients))
    , m_limits(limits)
    , m_acceptor(pool.main())
    , m_signals(pool.main(), SIGINT, SIGTERM)
    , m_hangups(pool.main(), SIGHUP)
    , m_graceTimer(pool.main())
{ }

tcp::endpoint HttpServer::listen(const asio::ip::address &address, std::uint16_t port)
{
    const tcp::endpoint endpoint(address, port);
    // Every step shares one error_code and is skipped once a step has failed, so the exception
    // reports the first failure.
    boost::system::error_code error;
    m_acceptor.open(endpoint.protocol(), error);
    if (!error) {
        m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        m_acceptor.bind(endpoint, error);
    }
    if (!error) {
        m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        throw std::runtime_error("cannot listen on " + address.to_string() + ":"
            + std::to_string(port) + ": " + error.message());
    }
    // The bound endpoint is returned rather than the requested one, so port 0 yields the port the
    // system chose.
    return m_acceptor.local_endpoint();
}

void HttpServer::start()
{
    // A signal_set wait completes once; cancelling it in shutdown completes it with an error, so
    // shutdown is not called again.
    m_signals.async_wait([this](boost::system::error_code error, int) {
        if (!error) {
            shutdown();
        }
    });
    awaitHangup();
    accept();
}

void HttpServer::awaitHangup()
{
    // Re-armed after each SIGHUP, since every wait completes only once; the loop ends when
    // shutdown cancels the wait.
    m_hangups.async_wait([this](boost::system::error_code error, int) {
        if (error) {
            return;
        }
        std::fputs("tollvane-server: SIGHUP: nothing to reload, still running\n", stderr);
        awaitHangup();
    });
}

void HttpServer::accept()
{
    // The socket is made on the next pool context's executor, so the session's I/O runs there
    // while accepting stays on the main context.
    m_acceptor.async_accept(asio::any_io_executor(m_pool.next().get_executor()),
        [this](boost::system::error_code error, tcp::socket socket) {
            // Closing the acceptor in shutdown completes the pending accept; this check ends the
            // loop instead of re-arming on a closed acceptor.
            if (m_shuttingDown) {
                return;
            }
            if (!error) {
                admit(std::move(socket));
            }
            // A failed accept does not end the loop.
            accept();
        });
}

void HttpServer::admit(tcp::socket socket)
{
    // Only the main context adds sessions, so the count cannot grow in between.
    if (std::lock_guard lock(m_sessionsMutex); m_sessions.size() >= m_limits.maxConnections) {
        // Over the cap, the connection is closed without any response.
        boost::system::error_code ignored;
        socket.close(ignored);
        return;
    }
    auto session = std::make_shared<Session>(std::move(socket), *this);
    {
        std::lock_guard lock(m_sessionsMutex);
        m_sessions.emplace(session.get(), session);
    }
    // Registered before starting, so a sessionEnded call for this session always finds its entry
    // to remove.
    session->start();
}

std::string HttpServer::clientOf(std::string_view peer, std::string_view forwardedFor) const
{
    return m_clients.resolve(peer, forwardedFor);
}

std::vector<std::shared_ptr<Session>> HttpServer::sessions() const
{
    // Strong pointers are copied out under the lock, so callers run stopIfIdle or close without
    // holding m_sessionsMutex, which sessionEnded takes.
    std::lock_guard lock(m_sessionsMutex);
    std::vector<std::shared_ptr<Session>> alive;
    alive.reserve(m_sessions.size());
    for (const auto &[pointer, session] : m_sessions) {
        // A session whose destructor waits for the lock is left out.
        if (auto held = session.lock()) {
            alive.push_back(std::move(held));
        }
    }
    return alive;
}

void HttpServer::shutdown()
{
    // A signal and a direct call may both arrive; the exchange lets only the first proceed.
    if (m_shuttingDown.exchange(true)) {
        return;
    }
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_signals.cancel(ignored);
    m_hangups.cancel(ignored);
    // If sessions have not drained within shutdownGrace, the pool is stopped; a cancel from
    // finishIfDrained completes with an error and skips the stop.
    m_graceTimer.expires_after(m_limits.shutdownGrace);
    m_graceTimer.async_wait([this](boost::system::error_code error) {
        if (!error) {
            m_pool.stop();
        }
    });
    for (const auto &session : sessions()) {
        session->stopIfIdle();
    }
    // Covers the case of no sessions at all, when no sessionEnded call would ever come.
    finishIfDrained();
}

void HttpServer::closeAll()
{
    for (const auto &session : sessions()) {
        session->close();
    }
}

void HttpServer::sessionEnded(Session *session)
{
    {
        std::lock_guard lock(m_sessionsMutex);
        m_sessions.erase(session);
    }
    if (m_shuttingDown) {
        // Posted so that the check runs on the main context, where the grace timer lives, rather
        // than on the session's thread.
        asio::post(m_pool.main(), [this] { finishIfDrained(); });
    }
}

void HttpServer::finishIfDrained()
{
    std::lock_guard lock(m_sessionsMutex);
    if (m_shuttingDown && m_sessions.empty()) {
        m_graceTimer.cancel();
        m_pool.release();
    }
}

} // namespace Tollvane::Server
