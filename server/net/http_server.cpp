/*
 * Accepts TCP connections on the pool's main context and gives each a Session on the next pool
 * context, keeping a mutex-guarded table of sessions with a total count and a count per client
 * group. For each new connection admit chooses one outcome: start it, evict the longest-idle
 * session to make room, answer it with a prepared 503, or drop it when too many refusals are
 * already being answered. sessionEnded, reached from a Session's destructor, undoes exactly the
 * counts that admit added. Shutdown closes the acceptor and signal sets, arms a grace timer that
 * stops the pool, closes sessions that are not answering, and releases the pool once the table is
 * empty.
 */
#include "server/net/http_server.h"

#include "server/log/event_log.h"
#include "server/net/session.h"
#include "server/web/server_metrics.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <csignal>
#include <stdexcept>

namespace Tollvane::Server {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {
// Pauses after exhaustion errors double from here, 50, 100, 200, 400, 800 ms, then stay at 1000 ms
// until an accept succeeds.
constexpr std::chrono::milliseconds FirstAcceptPause { 50 };
constexpr std::chrono::milliseconds LongestAcceptPause { 1000 };

// Errors of accept() that last while the process lacks files or memory:
// trying again at once would only spin.
bool isExhaustion(const boost::system::error_code &error)
{
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space
        || error == asio::error::no_memory
        || error == boost::system::errc::too_many_files_open_in_system;
}

// Built only twice, at construction; with RetryAfter of 5 the body ends "Please try again in 5
// seconds." and the Retry-After field is 5.
WireResponse busy(const std::string &why)
{
    const auto seconds = std::to_string(ServerLimits::RetryAfter.count());
    auto response = Responses::error(
        http::status::service_unavailable, why + " Please try again in " + seconds + " seconds.");
    response.set(http::field::retry_after, seconds);
    return response;
}

// Returns an empty string when the peer's address cannot be read, for instance when it has already
// disconnected.
std::string peerAddress(const tcp::socket &socket)
{
    boost::system::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    return error ? std::string() : endpoint.address().to_string();
}
} // namespace

// Every timer and signal set lives on the main context; the two 503 answers are prepared here so
// that refusing a connection only points at one of them.
HttpServer::HttpServer(IoPool &pool, RequestHandler &handler, ServerMetrics &metrics,
    ClientAddress clients, ServerLimits limits)
    : m_pool(pool)
    , m_handler(handler)
    , m_metrics(metrics)
    , m_clients(std::move(clients))
    , m_limits(limits)
    , m_acceptor(pool.main())
    , m_signals(pool.main(), SIGINT, SIGTERM)
    , m_hangups(pool.main(), SIGHUP)
    , m_graceTimer(pool.main())
    , m_acceptTimer(pool.main())
    , m_busy(busy("The server has too many connections just now."))
    , m_clientBusy(busy("Your address has too many connections open to this server just now."))
{ }

// Each step runs only if the step before it succeeded, so the exception carries the first failure;
// local_endpoint reports the port the system picked when port is 0.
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
    // Both waits and the first accept are queued on the main context and begin only once the pool
    // runs it.
    awaitHangup();
    accept();
}

void HttpServer::awaitHangup()
{
    // Re-arms itself after each SIGHUP; the cancel in shutdown completes the wait with an error,
    // which ends the chain.
    m_hangups.async_wait([this](boost::system::error_code error, int) {
        if (error) {
            return;
        }
        EventLog::notice("SIGHUP: nothing to reload, still running");
        awaitHangup();
    });
}

void HttpServer::accept()
{
    // The socket is created on the next context's executor, so every handler of the resulting
    // session runs on that context's thread.
    m_acceptor.async_accept(asio::any_io_executor(m_pool.next().get_executor()),
        [this](boost::system::error_code error, tcp::socket socket) {
            // After shutdown the handler returns without re-arming, which ends accepting.
            if (m_shuttingDown) {
                return;
            }
            // Returns without calling accept: backOff re-arms it from its timer.
            if (isExhaustion(error)) {
                return backOff(error);
            }
            // Other errors, such as a peer that reset before being accepted, are skipped; a
            // success resets the pause so the next exhaustion warns again.
            if (!error) {
                m_acceptPause = {};
                admit(std::move(socket));
            }
            accept();
        });
}

void HttpServer::backOff(const boost::system::error_code &error)
{
    if (m_acceptPause == std::chrono::milliseconds {}) {
        std::size_t open = 0;
        {
            std::lock_guard lock(m_sessionsMutex);
            open = m_sessions.size();
        }
        EventLog::warning("cannot accept connections (" + error.message() + ") with "
            + std::to_string(open) + " open; waiting for some to close");
        m_acceptPause = FirstAcceptPause;
    } else {
        m_acceptPause = std::min(m_acceptPause * 2, LongestAcceptPause);
    }
    m_acceptTimer.expires_after(m_acceptPause);
    m_acceptTimer.async_wait([this](boost::system::error_code waited) {
        // A timer cancelled by shutdown completes with an error and does not re-arm accepting.
        if (!waited && !m_shuttingDown) {
            accept();
        }
    });
}

void HttpServer::admit(tcp::socket socket)
{
    const auto peer = peerAddress(socket);
    const auto client = m_clients.isTrusted(peer) ? std::string() : ClientAddress::group(peer);
    auto session = std::make_shared<Session>(std::move(socket), *this);
    std::shared_ptr<Session> evicted;
    const WireResponse *refusal = nullptr;
    bool dropped = false;
    {
        // Only the main context adds sessions, so the counts cannot grow in between.
        std::lock_guard lock(m_sessionsMutex);
        // A trusted peer's empty key is never looked up, so it always counts as holding 0.
        const auto found = client.empty() ? m_perClient.end() : m_perClient.find(client);
        const auto held = found == m_perClient.end() ? 0 : found->second;
        // The per-client cap is checked first, so a client at its own cap gets m_clientBusy even
        // when the server is full as well.
        if (held >= m_limits.maxClientConnections) {
            refusal = &m_clientBusy;
        } else if (m_admitted >= m_limits.maxConnections) {
            // When an idle session is claimed, this connection is admitted in its place, and
            // m_admitted counts both until the evicted session's destructor calls sessionEnded.
            evicted = claimLongestIdle();
            refusal = evicted ? nullptr : &m_busy;
        }
        // Beyond the refusals in flight, a connection is closed unanswered
        // (when the session goes, after the lock).
        dropped = refusal && m_refusing >= ServerLimits::MaxRefusing;
        if (refusal) {
            // Counted even when the connection is then dropped unanswered.
            m_metrics.connectionRefused(
                refusal == &m_busy ? ServerMetrics::Cap::Server : ServerMetrics::Cap::Client);
        }
        if (!dropped) {
            // The table holds only a weak_ptr, so it never keeps a session alive.
            m_sessions.emplace(session.get(), Entry { session, client, refusal != nullptr });
            if (refusal) {
                ++m_refusing;
            } else {
                ++m_admitted;
                m_metrics.connectionOpened();
                if (!client.empty()) {
                    ++m_perClient[client];
                }
            }
        }
    }
    // Calls into sessions are made only after the lock is released.
    if (evicted) {
        evicted->evict();
    }
    if (dropped) {
        // The unregistered session is destroyed here; its sessionEnded finds no entry and changes
        // no count.
        return;
    }
    if (refusal) {
        session->refuse(*refusal);
    } else {
        session->start();
    }
}

std::shared_ptr<Session> HttpServer::claimLongestIdle() const
{
    // A session may stop being idle meanwhile; then the next one is tried.
    for (std::size_t attempt = 0; attempt < m_sessions.size(); ++attempt) {
        // A session whose destructor waits for the lock is still whole.
        const std::pair<Session *const, Entry> *chosen = nullptr;
        for (const auto &candidate : m_sessions) {
            const auto *session = candidate.first;
            if (!candidate.second.refusing && session->idle()
                && (!chosen || session->idleSince() < chosen->first->idleSince())) {
                chosen = &candidate;
            }
        }
        if (!chosen) {
            return nullptr;
        }
        auto session = chosen->second.session.lock();
        if (!session) {
            // It is ending anyway, and its place with it.
            return nullptr;
        }
        // Fails when the session became busy after the scan, and then the scan is repeated, at
        // most once per session in the table.
        if (session->claimForEviction()) {
            return session;
        }
    }
    return nullptr;
}

std::string HttpServer::clientOf(std::string_view peer, std::string_view forwardedFor) const
{
    return m_clients.resolve(peer, forwardedFor);
}

// Copies strong references under the lock so that callers can call into sessions after releasing
// it.
std::vector<std::shared_ptr<Session>> HttpServer::sessions() const
{
    std::lock_guard lock(m_sessionsMutex);
    std::vector<std::shared_ptr<Session>> alive;
    alive.reserve(m_sessions.size());
    for (const auto &[pointer, entry] : m_sessions) {
        // A session whose destructor waits for the lock is left out.
        if (auto held = entry.session.lock()) {
            alive.push_back(std::move(held));
        }
    }
    return alive;
}

void HttpServer::shutdown()
{
    // Only the first call, whether from a signal or from the caller, does anything.
    if (m_shuttingDown.exchange(true)) {
        return;
    }
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_signals.cancel(ignored);
    m_hangups.cancel(ignored);
    m_acceptTimer.cancel();
    m_graceTimer.expires_after(m_limits.shutdownGrace);
    // Stops the pool if sessions have not all ended within shutdownGrace; finishIfDrained cancels
    // this timer when they have.
    m_graceTimer.async_wait([this](boost::system::error_code error) {
        if (!error) {
            m_pool.stop();
        }
    });
    for (const auto &session : sessions()) {
        // Sessions still answering finish their answers and, seeing shuttingDown, close instead of
        // keeping the connection alive.
        session->stopIfIdle();
    }
    // Releases the pool at once if no session is open.
    finishIfDrained();
}

void HttpServer::closeAll()
{
    for (const auto &session : sessions()) {
        session->close();
    }
}

// Runs on whichever thread drops the session's last reference.
void HttpServer::sessionEnded(Session *session)
{
    {
        std::lock_guard lock(m_sessionsMutex);
        const auto found = m_sessions.find(session);
        if (found == m_sessions.end()) {
            // A dropped connection was never registered and has nothing to undo.
            return;
        }
        const auto &entry = found->second;
        // Undoes exactly what admit added: m_refusing for a refusal, otherwise m_admitted, the
        // metric and the client's count, erasing that count's key when it reaches zero.
        if (entry.refusing) {
            --m_refusing;
        } else {
            --m_admitted;
            m_metrics.connectionClosed();
            if (const auto client = m_perClient.find(entry.client);
                client != m_perClient.end() && --client->second == 0) {
                m_perClient.erase(client);
            }
        }
        m_sessions.erase(found);
    }
    if (m_shuttingDown) {
        // Posted so that the grace timer and the release are handled from the main context.
        asio::post(m_pool.main(), [this] { finishIfDrained(); });
    }
}

void HttpServer::finishIfDrained()
{
    std::lock_guard lock(m_sessionsMutex);
    if (m_shuttingDown && m_sessions.empty()) {
        m_graceTimer.cancel();
        // Lets each context return once its remaining work is done.
        m_pool.release();
    }
}

} // namespace Tollvane::Server
