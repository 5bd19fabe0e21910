/*
 * Wraps one libpq connection that sends each statement asynchronously and waits on its socket with
 * poll. A statement that gets no answer within the deadline is therefore abandoned on this side as
 * well as ended by the server's statement_timeout. Failures become Error, marked lost when the
 * connection is closed or broken, and carrying the SQLSTATE when the server gave one. Result
 * shares ownership of a libpq result, so its copies free it once.
 */
#include "server/store/postgres/postgres_connection.h"

#include <cerrno>
#include <charconv>
#include <libpq-fe.h>
#include <poll.h>

namespace Tollvane::Server {

namespace {
std::string firstLine(const char *message)
{
    // A null message reads as "unknown error", and only the text up to the first newline is kept,
    // since libpq messages can carry further detail lines.
    std::string text = message ? message : "unknown error";
    if (const auto end = text.find('\n'); end != std::string::npos) {
        text.resize(end);
    }
    return text;
}
} // namespace

PostgresConnection::Result::Result(pg_result *result)
    : m_result(result, PQclear)
{ }

int PostgresConnection::Result::rows() const
{
    return PQntuples(m_result.get());
}

std::string PostgresConnection::Result::text(int row, int column) const
{
    return std::string(PQgetvalue(m_result.get(), row, column),
        static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PostgresConnection::Result::integer(int row, int column) const
{
    const auto value = text(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be a number: "12" gives 12, while "12.5" or "" throw, with lost false
    // because the connection still works.
    if (error != std::errc() || end != value.data() + value.size()) {
        throw Error("PostgreSQL answered \"" + value + "\" where a number was expected", false);
    }
    return number;
}

bool PostgresConnection::Result::isNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column) != 0;
}

PostgresConnection::PostgresConnection(std::string url)
    : m_url(std::move(url))
{
    connect();
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_connection);
}

void PostgresConnection::connect()
{
    // Reconnecting frees any earlier connection first.
    PQfinish(m_connection);
    m_connection = nullptr;
    const auto timeout = std::to_string(ConnectTimeoutSeconds);
    // The current deadline goes to the server as well, so a reconnect keeps a deadline set earlier
    // by setDeadline.
    const auto options = "-c statement_timeout=" + std::to_string(m_deadline.count());
    // The URL comes last so that a connect_timeout or options it names win.
    const char *const keywords[] = { "connect_timeout", "options", "dbname", nullptr };
    const char *const values[] = { timeout.c_str(), options.c_str(), m_url.c_str(), nullptr };
    // The final 1 has libpq expand dbname, so m_url is read as a full connection string or URL
    // rather than as a database name.
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (m_connection == nullptr) {
        throw Error("cannot connect to PostgreSQL: out of memory", true);
    }
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const auto reason = firstLine(PQerrorMessage(m_connection));
        // Freed here: a constructor that throws runs no destructor.
        PQfinish(m_connection);
        m_connection = nullptr;
        throw Error("cannot connect to PostgreSQL: " + reason, true);
    }
    // Notices ("already exists, skipping") are not the access log's business.
    PQsetNoticeProcessor(
        m_connection, [](void *, const char *) {}, nullptr);
}

bool PostgresConnection::isOpen() const
{
    return m_connection != nullptr && PQstatus(m_connection) == CONNECTION_OK;
}

void PostgresConnection::reconnect()
{
    connect();
}

void PostgresConnection::setDeadline(std::chrono::milliseconds deadline)
{
    // Set before the statement runs, so the SET itself and any later reconnect both use the new
    // deadline.
    m_deadline = deadline;
    exec("SET statement_timeout = " + std::to_string(deadline.count()));
}

void PostgresConnection::abandon(const std::string &why)
{
    // What the server does with a statement given up on is unknown: the
    // connection is dropped, and its user takes it as lost.
    PQfinish(m_connection);
    m_connection = nullptr;
    throw Error(why, true);
}

bool PostgresConnection::waitReadable(std::chrono::steady_clock::time_point deadline) const
{
    for (;;) {
        // Rounded up so that a remainder under a millisecond still waits instead of ending early;
        // the time left is worked out again on every pass.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd socket { PQsocket(m_connection), POLLIN, 0 };
        const int ready = ::poll(&socket, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        // An interrupted poll (EINTR) loops and waits for what is left; a poll timeout gives 0,
        // and the next pass then finds no time left.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

pg_result *PostgresConnection::send(
    const std::string &sql, const std::vector<std::optional<std::string>> &values)
{
    std::vector<const char *> pointers;
    pointers.reserve(values.size());
    for (const auto &value : values) {
        // An empty optional becomes a null pointer, which libpq sends as SQL NULL.
        pointers.push_back(value ? value->c_str() : nullptr);
    }
    // Without values, sql may hold several statements (the migrations do).
    const int sent = values.empty()
        ? PQsendQuery(m_connection, sql.c_str())
        : PQsendQueryParams(m_connection, sql.c_str(), static_cast<int>(pointers.size()), nullptr,
            pointers.data(), nullptr, nullptr, 0);
    if (sent == 0) {
        abandon("PostgreSQL: " + firstLine(PQerrorMessage(m_connection)));
    }
    // One deadline covers the whole statement, however many waits its results take.
    const auto deadline = std::chrono::steady_clock::now() + m_deadline;
    pg_result *kept = nullptr;
    for (;;) {
        // Results are drained while libpq can hand them out without blocking.
        while (PQisBusy(m_connection) == 0) {
            pg_result *next = PQgetResult(m_connection);
            if (next == nullptr) {
                return kept;
            }
            // Once kept holds a failed result, later ones are freed, so the first failure is what
            // exec reports; otherwise the newest result replaces the one kept.
            const auto status = PQresultStatus(kept);
            if (kept != nullptr && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                PQclear(next);
            } else {
                PQclear(kept);
                kept = next;
            }
        }
        if (!waitReadable(deadline)) {
            PQclear(kept);
            abandon(
                "PostgreSQL did not answer within " + std::to_string(m_deadline.count()) + " ms");
        }
        // Reads whatever has arrived so that PQisBusy can change; a failure here means the
        // connection broke.
        if (PQconsumeInput(m_connection) == 0) {
            PQclear(kept);
            abandon("PostgreSQL: " + firstLine(PQerrorMessage(m_connection)));
        }
    }
}

PostgresConnection::Result PostgresConnection::exec(
    const std::string &sql, const std::vector<std::optional<std::string>> &values)
{
    if (!isOpen()) {
        throw Error("the connection to PostgreSQL is lost", true);
    }
    auto *raw = send(sql, values);
    if (raw == nullptr) {
        // A null result means nothing came back at all; whether the connection was lost is read
        // from its status.
        throw Error("PostgreSQL: " + firstLine(PQerrorMessage(m_connection)), !isOpen());
    }
    // Wrapped before the status check so that the result is freed when the throw below leaves.
    Result result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        throw Error("PostgreSQL: " + firstLine(PQerrorMessage(m_connection)), !isOpen(),
            state ? state : "");
    }
    return result;
}

void PostgresConnection::rollBackQuietly()
{
    // Only a connection whose transaction status is anything but idle gets the ROLLBACK; an idle
    // one is left alone.
    if (isOpen() && PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        try {
            exec("ROLLBACK");
        } catch (const Error &) {
            // A connection that fails here is closed as lost, or ends its
            // transaction with its next statement.
        }
    }
}

} // namespace Tollvane::Server
