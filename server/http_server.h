#pragma once

#include "server/client_address.h"
#include "server/server_limits.h"
#include "server/session_host.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>
#include <unordered_set>

namespace Tollvane::Server {

// Accepts connections up to the cap and gives each a session; on SIGTERM or
// SIGINT stops accepting, lets requests in flight finish, then lets the
// io_context run out of work.
class HttpServer final : public SessionHost
{
public:
    HttpServer(boost::asio::io_context &io, RequestHandler &handler, ClientAddress clients,
        ServerLimits limits);

    // Binds and listens; throws std::runtime_error with a one-line reason.
    boost::asio::ip::tcp::endpoint listen(
        const boost::asio::ip::address &address, std::uint16_t port);
    void start();
    void shutdown();
    // Closes every connection at once, for after a shutdown that ran out of time.
    void closeAll();

    RequestHandler &handler() override { return m_handler; }
    const ServerLimits &limits() const override { return m_limits; }
    std::string clientOf(std::string_view peer, std::string_view forwardedFor) const override;
    bool shuttingDown() const override { return m_shuttingDown; }
    void sessionEnded(Session *session) override;

private:
    void accept();
    void finishIfDrained();

    boost::asio::io_context &m_io;
    RequestHandler &m_handler;
    ClientAddress m_clients;
    ServerLimits m_limits;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::signal_set m_signals;
    boost::asio::steady_timer m_graceTimer;
    std::unordered_set<Session *> m_sessions;
    bool m_shuttingDown = false;
};

} // namespace Tollvane::Server
