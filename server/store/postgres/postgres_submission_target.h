#pragma once

#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_transaction.h"
#include "server/store/submission_target.h"

#include <optional>

namespace Tollvane::Server {

// A PostgreSQL database that copied submissions go into: migrated, then
// written in one transaction that keeps every other writer out until it
// ends. Servers running on it see the figures once it commits (the version
// is raised by as many submissions as were copied).
class PostgresSubmissionTarget final : public SubmissionTarget
{
public:
    explicit PostgresSubmissionTarget(const std::string &url);

    std::int64_t heldSubmissions() override;
    void write(const std::vector<CopiedSubmission> &batch) override;
    CountTally recount() override;
    void commit() override;

private:
    PostgresConnection m_connection;
    std::optional<PostgresTransaction> m_transaction;
    std::int64_t m_written = 0;
};

} // namespace Tollvane::Server
