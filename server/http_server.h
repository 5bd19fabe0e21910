#pragma once

#include "server/client_address.h"
#include "server/io_pool.h"
#include "server/server_limits.h"
#include "server/session_host.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tollvane::Server {

// Accepts connections up to the cap and gives each a session on the pool's
// contexts in turn; on SIGTERM or SIGINT stops accepting, lets requests in
// flight finish, then lets the pool run out of work. SIGHUP is acknowledged
// on standard error and changes nothing (there is nothing to re-read).
// Accepting, the signals and the grace time run on the pool's main context;
// sessions end on theirs.
class HttpServer final : public SessionHost
{
public:
    HttpServer(IoPool &pool, RequestHandler &handler, ClientAddress clients, ServerLimits limits);

    // Binds and listens; throws std::runtime_error with a one-line reason.
    boost::asio::ip::tcp::endpoint listen(
        const boost::asio::ip::address &address, std::uint16_t port);
    void start();
    void shutdown();
    // Closes every connection at once, for after a shutdown that ran out of
    // time, while no thread runs the pool.
    void closeAll();

    RequestHandler &handler() override { return m_handler; }
    const ServerLimits &limits() const override { return m_limits; }
    std::string clientOf(std::string_view peer, std::string_view forwardedFor) const override;
    bool shuttingDown() const override { return m_shuttingDown.load(); }
    void sessionEnded(Session *session) override;

private:
    void accept();
    void awaitHangup();
    void admit(boost::asio::ip::tcp::socket socket);
    std::vector<std::shared_ptr<Session>> sessions() const;
    void finishIfDrained();

    IoPool &m_pool;
    RequestHandler &m_handler;
    ClientAddress m_clients;
    ServerLimits m_limits;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::signal_set m_signals;
    boost::asio::signal_set m_hangups;
    boost::asio::steady_timer m_graceTimer;
    mutable std::mutex m_sessionsMutex;
    std::unordered_map<Session *, std::weak_ptr<Session>> m_sessions;
    std::atomic<bool> m_shuttingDown { false };
};

} // namespace Tollvane::Server
