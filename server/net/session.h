#pragma once

#include "server/http/responses.h"
#include "server/http/wire_response.h"
#include "server/web/route.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace Tollvane::Server {

class SessionHost;

// One client connection: reads requests one after another (keep-alive)
// within the limits, has each answered and writes the answer. Everything it
// does runs on its socket's context, which one network thread runs alone.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(boost::asio::ip::tcp::socket socket, SessionHost &host);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // May be called from any thread.
    void start();
    // Answers at once with response (without reading a request) and closes.
    // May be called from any thread.
    void refuse(WireResponse response);
    // Whether the connection, kept alive, has its last answer on the way or
    // waits for a next request, and since when.
    bool idle() const { return m_state.load() == State::Idle; }
    std::chrono::steady_clock::rep idleSince() const { return m_idleSince.load(); }
    // Marks an idle connection to be closed to make room for another
    // client; false when it is not idle (any more). Then evict() closes it
    // (once its answer is sent), unless a request has begun to arrive in
    // between. Both may be called from any thread.
    bool claimForEviction();
    void evict();
    // Used when the server shuts down: closes the connection unless a
    // request is being answered (that one finishes first). May be called
    // from any thread.
    void stopIfIdle();
    // Only while no thread runs the connection's handlers.
    void close();

private:
    void read();
    void onHeader(boost::beast::error_code error);
    // Tells a client that waits before sending its body to go on.
    void sendContinue();
    void readBody();
    void onRead(boost::beast::error_code error);
    void refuse(boost::beast::http::status status, std::string_view message);
    void send(WireResponse response);
    // Whether the answer to the current request carries its body (not for HEAD).
    bool withBody() const;
    void onWritten(boost::beast::error_code error);
    void lingerThenClose();
    void drain();

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    SessionHost &m_host;
    std::string m_peer;
    Request m_request;
    Route m_route = Route::None;
    WireResponse m_response;
    std::string m_dateLine;
    bool m_keepAlive = false;
    bool m_answering = false;
    std::size_t m_lingered = 0;
    enum class State { Busy, Idle, Evicting };
    std::atomic<State> m_state { State::Busy };
    std::atomic<std::chrono::steady_clock::rep> m_idleSince { 0 };
    std::chrono::steady_clock::time_point m_started;
};

} // namespace Tollvane::Server
