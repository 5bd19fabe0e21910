#pragma once

#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/sqlite/sqlite_transaction.h"
#include "server/store/submission_target.h"

#include <filesystem>
#include <optional>

namespace Tollvane::Server {

// A SQLite database (made when missing) that copied submissions go into:
// migrated, then written in one write transaction. No server may run on it
// meanwhile: one that did would not see the copied figures until it starts
// again.
class SqliteSubmissionTarget final : public SubmissionTarget
{
public:
    explicit SqliteSubmissionTarget(const std::filesystem::path &file);

    std::int64_t heldSubmissions() override;
    void write(const std::vector<CopiedSubmission> &batch) override;
    CountTally recount() override;
    void commit() override;

private:
    SqliteDatabase m_database;
    std::optional<SqliteTransaction> m_transaction;
    std::optional<SqliteStatement> m_insert;
};

} // namespace Tollvane::Server
