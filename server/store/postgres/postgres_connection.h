#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace Tollvane::Server {

// One libpq connection to PostgreSQL. Statements take their values as
// text parameters ($1, $2, ...) and throw PostgresError on failure.
class PostgresConnection
{
public:
    // A failed statement; lost tells whether the connection itself broke,
    // state is PostgreSQL's SQLSTATE code when it gave one.
    class Error : public std::runtime_error
    {
    public:
        Error(const std::string &what, bool lost, std::string state = {})
            : std::runtime_error(what)
            , m_lost(lost)
            , m_state(std::move(state))
        { }
        bool lost() const { return m_lost; }
        // A deadlock or a serialization failure: the statement had no
        // effect, and running it again may well succeed.
        bool transient() const { return m_state == "40P01" || m_state == "40001"; }

    private:
        bool m_lost;
        std::string m_state;
    };

    // The rows a statement returned, as text.
    class Result
    {
    public:
        explicit Result(pg_result *result);
        int rows() const;
        std::string text(int row, int column) const;
        std::int64_t integer(int row, int column) const;
        bool isNull(int row, int column) const;

    private:
        std::shared_ptr<pg_result> m_result;
    };

    static constexpr int ConnectTimeoutSeconds = 2;
    // How long a statement may take, from sending it to its last result.
    // The server ends it after that (statement_timeout); a server that does
    // not answer at all (stopped, or cut off) is given up by this side,
    // which then closes the connection as lost.
    static constexpr std::chrono::milliseconds DefaultDeadline { 2000 };
    // For statements that may read or write a whole table, as a copy's do.
    static constexpr std::chrono::minutes WholeTableDeadline { 30 };

    // url is a libpq connection string or postgresql:// URL; empty fields
    // come from the PG* environment variables. Throws Error when the
    // server cannot be reached.
    explicit PostgresConnection(std::string url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    Result exec(const std::string &sql, const std::vector<std::optional<std::string>> &values = {});
    // Changes the deadline of the statements that follow, on both sides.
    void setDeadline(std::chrono::milliseconds deadline);
    bool isOpen() const;
    // Connects again after the connection was lost; throws Error on failure.
    void reconnect();
    // Rolls back an open transaction; leaves a broken connection as it is.
    void rollBackQuietly();

private:
    void connect();
    // Sends sql and collects its results before the deadline; the first
    // failed result, or else the last one.
    pg_result *send(const std::string &sql, const std::vector<std::optional<std::string>> &values);
    // Waits until the server's answer can be read, or the deadline passes.
    bool waitReadable(std::chrono::steady_clock::time_point deadline) const;
    [[noreturn]] void abandon(const std::string &why);

    std::string m_url;
    pg_conn *m_connection = nullptr;
    std::chrono::milliseconds m_deadline = DefaultDeadline;
};

} // namespace Tollvane::Server
