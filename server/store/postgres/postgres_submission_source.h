#pragma once

#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_transaction.h"
#include "server/store/submission_source.h"

#include <optional>

namespace Tollvane::Server {

// The submissions of a PostgreSQL database, read through a cursor in one
// read-only transaction that sees them as they stood when it began.
class PostgresSubmissionSource final : public SubmissionSource
{
public:
    // Throws std::runtime_error when url cannot be reached or holds no
    // Tollvane database this program can read.
    explicit PostgresSubmissionSource(const std::string &url);

    std::int64_t count() override;
    bool read(std::vector<CopiedSubmission> &batch, std::size_t most) override;

private:
    PostgresConnection m_connection;
    std::optional<PostgresTransaction> m_transaction;
};

} // namespace Tollvane::Server
