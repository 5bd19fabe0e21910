/*
 * Wraps one libpq connection. connect opens it with a default connect timeout, and exec runs SQL
 * with optional text parameters. exec returns a Result that owns the PGresult and frees it with
 * PQclear. Failures become Error exceptions carrying the first line of the server's message, a
 * flag set on connect failures and when a failed statement left the connection closed, and the
 * SQLSTATE when libpq gives one. reconnect reuses connect, which first finishes any earlier
 * connection, so the same object can be retried after a lost link.
 */
#include "server/postgres_connection.h"

#include <charconv>
#include <libpq-fe.h>

namespace Tollvane::Server {

namespace {
std::string firstLine(const char *message)
{
    // A libpq message may be null or span several lines, so "FATAL: x\nDETAIL: y" becomes "FATAL:
    // x".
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
    // The length comes from PQgetlength rather than the terminator, and a null field reads as an
    // empty string.
    return std::string(PQgetvalue(m_result.get(), row, column),
        static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PostgresConnection::Result::integer(int row, int column) const
{
    const auto value = text(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must parse: "12" gives 12, while "12.5" or an empty value throws. That error
    // is not marked as a lost connection.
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
    // Any earlier connection is closed before the new one replaces it, which is how reconnect
    // starts afresh.
    PQfinish(m_connection);
    m_connection = nullptr;
    const auto timeout = std::to_string(ConnectTimeoutSeconds);
    // The URL comes last so that a connect_timeout it names wins.
    const char *const keywords[] = { "connect_timeout", "dbname", nullptr };
    const char *const values[] = { timeout.c_str(), m_url.c_str(), nullptr };
    // expand_dbname 1 has libpq read the dbname value as a full connection string, so the URL's
    // own settings apply.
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

PostgresConnection::Result PostgresConnection::exec(
    const std::string &sql, const std::vector<std::optional<std::string>> &values)
{
    if (!isOpen()) {
        throw Error("the connection to PostgreSQL is lost", true);
    }
    std::vector<const char *> pointers;
    pointers.reserve(values.size());
    for (const auto &value : values) {
        // An empty optional becomes a null pointer, which libpq sends as SQL NULL.
        pointers.push_back(value ? value->c_str() : nullptr);
    }
    // Without values, sql may hold several statements (the migrations do).
    auto *raw = values.empty()
        ? PQexec(m_connection, sql.c_str())
        : PQexecParams(m_connection, sql.c_str(), static_cast<int>(pointers.size()), nullptr,
            pointers.data(), nullptr, nullptr, 0);
    // The result is wrapped before the status check, so the PGresult is cleared even when the
    // throw below runs.
    Result result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        // !isOpen() marks the error as a lost connection when the failure closed it, which tells a
        // dropped link from a rejected statement.
        throw Error("PostgreSQL: " + firstLine(PQerrorMessage(m_connection)), !isOpen(),
            state ? state : "");
    }
    return result;
}

void PostgresConnection::rollBackQuietly()
{
    // A ROLLBACK is sent only when the transaction status is anything but idle. Its result is
    // cleared unread, so a failing rollback raises nothing.
    if (isOpen() && PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        PQclear(PQexec(m_connection, "ROLLBACK"));
    }
}

} // namespace Tollvane::Server
