#pragma once

#include "server/http/client_address.h"
#include "server/http/wire_response.h"
#include "server/net/io_pool.h"
#include "server/net/server_limits.h"
#include "server/net/session_host.h"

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

// Accepts connections up to the caps (all of them, and each client
// address's) and gives each a session on the pool's contexts in turn; at the
// cap it first closes a connection that waits idle for a next request, and
// answers one it cannot take 503 with Retry-After; on SIGTERM or SIGINT stops accepting, lets
// requests in flight finish, then lets the pool run out of work. SIGHUP is acknowledged on standard
// error and changes nothing (there is nothing to re-read). Accepting, the signals and the grace
// time run on the pool's main context; sessions end on theirs.
class HttpServer final : public SessionHost
{
public:
    HttpServer(IoPool &pool, RequestHandler &handler, ServerMetrics &metrics, ClientAddress clients,
        ServerLimits limits);

    // Binds and listens; throws std::runtime_error with a one-line reason.
    boost::asio::ip::tcp::endpoint listen(
        const boost::asio::ip::address &address, std::uint16_t port);
    void start();
    void shutdown();
    // Closes every connection at once, for after a shutdown that ran out of
    // time, while no thread runs the pool.
    void closeAll();

    RequestHandler &handler() override { return m_handler; }
    ServerMetrics &metrics() override { return m_metrics; }
    const ServerLimits &limits() const override { return m_limits; }
    std::string clientOf(std::string_view peer, std::string_view forwardedFor) const override;
    bool shuttingDown() const override { return m_shuttingDown.load(); }
    void sessionEnded(Session *session) override;

private:
    void accept();
    // After an accept that failed for want of files or memory: says so once
    // and waits a little, longer each time, before accepting again.
    void backOff(const boost::system::error_code &error);
    void awaitHangup();
    void admit(boost::asio::ip::tcp::socket socket);
    // Under m_sessionsMutex: the idle session waiting longest, claimed for
    // eviction, or nothing.
    std::shared_ptr<Session> claimLongestIdle() const;
    std::vector<std::shared_ptr<Session>> sessions() const;
    void finishIfDrained();

    IoPool &m_pool;
    RequestHandler &m_handler;
    ServerMetrics &m_metrics;
    ClientAddress m_clients;
    ServerLimits m_limits;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::signal_set m_signals;
    boost::asio::signal_set m_hangups;
    boost::asio::steady_timer m_graceTimer;
    boost::asio::steady_timer m_acceptTimer;
    std::chrono::milliseconds m_acceptPause { 0 };
    // Each session, the client it counts for (empty for a trusted proxy) and
    // whether it only answers 503.
    struct Entry
    {
        std::weak_ptr<Session> session;
        std::string client;
        bool refusing = false;
    };
    mutable std::mutex m_sessionsMutex;
    std::unordered_map<Session *, Entry> m_sessions;
    std::unordered_map<std::string, std::size_t> m_perClient;
    std::size_t m_admitted = 0;
    std::size_t m_refusing = 0;
    const WireResponse m_busy;
    const WireResponse m_clientBusy;
    std::atomic<bool> m_shuttingDown { false };
};

} // namespace Tollvane::Server
