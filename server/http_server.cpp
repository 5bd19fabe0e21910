#include "server/http_server.h"

#include "server/session.h"

#include <csignal>
#include <stdexcept>

namespace Tollvane::Server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(
    asio::io_context &io, RequestHandler &handler, ClientAddress clients, ServerLimits limits)
    : m_io(io)
    , m_handler(handler)
    , m_clients(std::move(clients))
    , m_limits(limits)
    , m_acceptor(io)
    , m_signals(io, SIGINT, SIGTERM)
    , m_graceTimer(io)
{ }

tcp::endpoint HttpServer::listen(const asio::ip::address &address, std::uint16_t port)
{
    const tcp::endpoint endpoint(address, port);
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
    return m_acceptor.local_endpoint();
}

void HttpServer::start()
{
    m_signals.async_wait([this](boost::system::error_code error, int) {
        if (!error) {
            shutdown();
        }
    });
    accept();
}

void HttpServer::accept()
{
    m_acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (m_shuttingDown) {
            return;
        }
        if (!error) {
            if (m_sessions.size() >= m_limits.maxConnections) {
                boost::system::error_code ignored;
                socket.close(ignored);
            } else {
                auto session = std::make_shared<Session>(std::move(socket), *this);
                m_sessions.insert(session.get());
                session->start();
            }
        }
        accept();
    });
}

std::string HttpServer::clientOf(std::string_view peer, std::string_view forwardedFor) const
{
    return m_clients.resolve(peer, forwardedFor);
}

void HttpServer::shutdown()
{
    if (m_shuttingDown) {
        return;
    }
    m_shuttingDown = true;
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_signals.cancel(ignored);
    m_graceTimer.expires_after(m_limits.shutdownGrace);
    m_graceTimer.async_wait([this](boost::system::error_code error) {
        if (!error) {
            m_io.stop();
        }
    });
    const auto sessions = m_sessions;
    for (auto *session : sessions) {
        session->stopIfIdle();
    }
    finishIfDrained();
}

void HttpServer::closeAll()
{
    const auto sessions = m_sessions;
    for (auto *session : sessions) {
        session->close();
    }
}

void HttpServer::sessionEnded(Session *session)
{
    m_sessions.erase(session);
    finishIfDrained();
}

void HttpServer::finishIfDrained()
{
    if (m_shuttingDown && m_sessions.empty()) {
        m_graceTimer.cancel();
    }
}

} // namespace Tollvane::Server
