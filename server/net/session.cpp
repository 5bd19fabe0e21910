/*
 * Serves one HTTP connection: it reads a request header, checks it, may send 100 Continue, reads
 * the body under a deadline that grows with its length, passes the request to the host's handler,
 * then writes the answer and either reads the next request or lingers and closes. Every pending
 * operation's handler holds a shared_ptr to the session, so the session lives while anything is
 * pending, and its destructor reports to the host. The atomic m_state lets the server's main
 * context claim an idle connection for eviction, while the connection's own context marks it busy
 * on each header. m_answering, checked on the connection's executor, tells evict and stopIfIdle
 * whether an answer is under way.
 */
#include "server/net/session.h"

#include "server/http/request_fields.h"
#include "server/net/access_log.h"
#include "server/net/session_host.h"
#include "server/web/request_handler.h"
#include "server/web/server_metrics.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

namespace Tollvane::Server {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {
// Beast's HTTP error category, used to tell malformed requests apart from socket errors and
// timeouts.
const auto &HttpErrors = http::make_error_code(http::error::end_of_stream).category();
// The method logged for refusals made before any request was read.
constexpr std::string_view NoMethod = "-";
constexpr std::chrono::seconds LingerTime { 2 };
constexpr std::size_t LingerChunk = 4096;
// Lingering reads at most 4096 bytes at a time and stops after more than 64 KiB or 2 seconds.
constexpr std::size_t LingerLimit = 64 * 1024;
constexpr std::string_view ForwardedForField = "X-Forwarded-For";
constexpr std::string_view ContinueExpectation = "100-continue";
constexpr std::string_view InterimContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The Date line of answers sent now, formatted once a second on each thread.
const std::string &currentDateLine()
{
    // Kept per thread, so each network thread reformats its own line only when the second changes.
    thread_local std::int64_t second = -1;
    thread_local std::string line;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    if (now != second) {
        second = now;
        line = WireResponse::dateLine(now);
    }
    return line;
}
} // namespace

// The peer is logged as "unknown" if its address cannot be read; no_delay sends small answers
// without waiting to coalesce them.
Session::Session(tcp::socket socket, SessionHost &host)
    : m_stream(std::move(socket))
    , m_host(host)
{
    beast::error_code error;
    const auto endpoint = m_stream.socket().remote_endpoint(error);
    m_peer = error ? std::string("unknown") : endpoint.address().to_string();
    m_stream.socket().set_option(tcp::no_delay(true), error);
}

Session::~Session()
{
    m_host.sessionEnded(this);
}

void Session::start()
{
    // Moves onto the connection's executor, since admit calls this from the main context.
    boost::asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->read(); });
}

void Session::read()
{
    // A fresh parser for each request, while m_buffer is kept, so bytes pipelined after the
    // previous request are parsed next.
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(m_host.limits().headerBytes));
    m_parser->body_limit(m_host.limits().bodyBytes);
    const auto &limits = m_host.limits();
    // With the defaults the header must arrive within 5 seconds.
    m_stream.expires_after(std::min(limits.headerTimeout, limits.requestTimeout));
    http::async_read_header(m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](
            beast::error_code error, std::size_t) { self->onHeader(error); });
}

void Session::onHeader(beast::error_code error)
{
    // Set even on error; from here on claimForEviction's exchange from Idle fails.
    m_state = State::Busy;
    if (error) {
        return onRead(error);
    }
    const auto &header = m_parser->get();
    // A body framed by a coding this server cannot undo has no known end:
    // whatever follows must not be read as the next request.
    if (header.count(http::field::transfer_encoding) > 0 && !m_parser->chunked()) {
        return refuse(http::status::bad_request,
            "A request body is accepted only with a Content-Length or with chunked as its "
            "last transfer coding.");
    }
    // Zero or several Host fields are refused, even for an absolute-form target that will replace
    // Host later.
    if (header.version() >= WireResponse::Http11 && header.count(http::field::host) != 1) {
        return refuse(http::status::bad_request,
            "An HTTP/1.1 request must name the host it is for in one Host field.");
    }
    // A request without a body is complete after its header.
    if (m_parser->is_done()) {
        return onRead({});
    }
    // Only HTTP/1.1 clients asking for 100-continue get the interim answer; any other Expect value
    // is ignored.
    if (header.version() >= WireResponse::Http11
        && RequestFields::sameToken(header[http::field::expect], ContinueExpectation)) {
        return sendContinue();
    }
    readBody();
}

void Session::sendContinue()
{
    boost::asio::async_write(m_stream, boost::asio::buffer(InterimContinue),
        [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                return self->close();
            }
            self->readBody();
        });
}

void Session::readBody()
{
    // A body must keep coming at a minimum rate: its deadline grows with
    // its length (or the longest body allowed, when it is sent in chunks).
    const auto &limits = m_host.limits();
    // Content-Length 4096 gives 2 + 4 = 6 seconds, and 1000 bytes gives 2 + 0; chunked bodies
    // assume bodyBytes; the result never exceeds requestTimeout.
    const auto expected = m_parser->content_length().value_or(limits.bodyBytes);
    const auto forBody = ServerLimits::BodyGrace
        + std::chrono::seconds(expected / ServerLimits::MinBodyBytesPerSecond);
    m_stream.expires_after(
        std::min<std::chrono::steady_clock::duration>(forBody, limits.requestTimeout));
    http::async_read(m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void Session::onRead(beast::error_code error)
{
    // Size limits get their own statuses before the generic check below.
    if (error == http::error::header_limit) {
        return refuse(http::status::request_header_fields_too_large,
            "The request line and headers are longer than "
                + std::to_string(m_host.limits().headerBytes) + " bytes.");
    }
    if (error == http::error::body_limit) {
        return refuse(http::status::payload_too_large,
            "The request body is longer than " + std::to_string(m_host.limits().bodyBytes)
                + " bytes.");
    }
    // A client that closed mid-request is not answered; the connection is only closed.
    const bool clientLeft
        = error == http::error::end_of_stream || error == http::error::partial_message;
    // Any other Beast error means unparsable input, answered 400; other categories (timeouts,
    // resets, aborts) fall through to closing.
    if (error && error.category() == HttpErrors && !clientLeft) {
        return refuse(http::status::bad_request, "The request is not well-formed HTTP.");
    }
    if (error) {
        // The client went away, timed out, or the server is stopping.
        return close();
    }
    // From here until onWritten, evict and stopIfIdle do not close the connection.
    m_answering = true;
    m_started = std::chrono::steady_clock::now();
    m_request = m_parser->release();
    // An absolute-form target names the host itself, in place of Host.
    if (auto absolute = RequestFields::absoluteTarget(m_request.target())) {
        m_request.target(absolute->originForm);
        m_request.set(http::field::host, absolute->authority);
    }
    // The route comes from the target after any absolute-form rewrite.
    m_route = Routes::of(m_request.target());
    // All X-Forwarded-For values are joined, and the host decides from the peer whether to use
    // them.
    const auto client
        = m_host.clientOf(m_peer, RequestFields::joined(m_request, ForwardedForField));
    // The answer may come from another thread (a store's): it is sent from
    // this connection's strand.
    m_host.handler().handle(m_request, client, [self = shared_from_this()](WireResponse response) {
        boost::asio::dispatch(self->m_stream.get_executor(),
            [self, response = std::move(response)]() mutable { self->send(std::move(response)); });
    });
}

void Session::refuse(http::status status, std::string_view message)
{
    refuse(WireResponse(Responses::error(status, message)));
}

void Session::refuse(WireResponse response)
{
    // Dispatched because admit calls this from the main context; the blank request, with method
    // "-" and keep-alive off, makes the connection linger and close after this answer.
    boost::asio::dispatch(m_stream.get_executor(),
        [self = shared_from_this(), response = std::move(response)]() mutable {
            self->m_answering = true;
            self->m_started = std::chrono::steady_clock::now();
            self->m_request = {};
            self->m_request.method_string(NoMethod);
            self->m_request.keep_alive(false);
            self->m_route = Route::None;
            self->send(std::move(response));
        });
}

void Session::send(WireResponse response)
{
    // Only an HTTP/1.0 request is answered as 1.0; every other version gets 1.1.
    const auto version
        = m_request.version() == WireResponse::Http10 ? WireResponse::Http10 : WireResponse::Http11;
    // While shutting down, no connection is kept alive, so each closes after its current answer.
    m_keepAlive = m_request.keep_alive() && !m_host.shuttingDown();
    // From the moment its last answer is on its way, a kept-alive connection
    // may make room for another (it is then closed once the answer is sent).
    if (m_keepAlive) {
        // Ticks of the steady clock, compared by the server to find the session that has waited
        // longest.
        m_idleSince = std::chrono::steady_clock::now().time_since_epoch().count();
        m_state = State::Idle;
    }
    // The response and Date line are kept in members so they outlive the asynchronous write.
    m_response = std::move(response);
    m_dateLine = currentDateLine();
    m_stream.expires_after(m_host.limits().requestTimeout);
    boost::asio::async_write(m_stream,
        m_response.buffers(version, m_keepAlive, withBody(), m_dateLine),
        [self = shared_from_this()](
            beast::error_code error, std::size_t) { self->onWritten(error); });
}

bool Session::withBody() const
{
    // A HEAD answer is written without its body, and the log records 0 bytes for it.
    return m_request.method() != http::verb::head;
}

void Session::onWritten(beast::error_code error)
{
    // Counted and logged even when the write failed.
    m_host.metrics().requestAnswered(m_route, m_response.status());
    AccessLog::write(m_request.method_string(), m_request.target(), m_route, m_response.status(),
        withBody() ? m_response.bodySize() : 0, std::chrono::steady_clock::now() - m_started);
    m_answering = false;
    m_response = {};
    if (error) {
        return close();
    }
    if (!m_keepAlive) {
        return lingerThenClose();
    }
    // Reads the next request from the same buffer.
    read();
}

// Closing with unread request bytes makes the kernel reset the connection,
// which can destroy the answer before the client reads it. So stop sending,
// read and drop what the client still sends for a short while, then close.
void Session::lingerThenClose()
{
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    m_stream.expires_after(LingerTime);
    drain();
}

void Session::drain()
{
    // Whatever was read before is discarded, leaving the buffer empty for the next chunk.
    m_buffer.consume(m_buffer.size());
    m_stream.async_read_some(m_buffer.prepare(LingerChunk),
        [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
            self->m_buffer.commit(bytes);
            self->m_lingered += bytes;
            // With full reads, the seventeenth (69632 bytes in total) passes the limit.
            if (error || self->m_lingered > LingerLimit) {
                return self->close();
            }
            self->drain();
        });
}

bool Session::claimForEviction()
{
    // Succeeds only from Idle; a busy or already claimed session returns false.
    auto idle = State::Idle;
    return m_state.compare_exchange_strong(idle, State::Evicting);
}

void Session::evict()
{
    boost::asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] {
        // A session that read a new header since being claimed was set Busy by onHeader and stays
        // open.
        if (self->m_state != State::Evicting) {
            return;
        }
        // A session claimed while its last answer was still being written closes after that write,
        // because onWritten now lingers instead of reading again.
        if (self->m_answering) {
            self->m_keepAlive = false;
            return;
        }
        self->close();
    });
}

void Session::stopIfIdle()
{
    boost::asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] {
        // Closes any session not answering, including one that is still reading a request.
        if (!self->m_answering) {
            self->close();
        }
    });
}

void Session::close()
{
    beast::error_code ignored;
    // Pending reads and writes then complete with errors, and their handlers drop the last
    // references, which destroys the session.
    m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    m_stream.socket().close(ignored);
}

} // namespace Tollvane::Server
