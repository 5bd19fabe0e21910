#pragma once

#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server/store/submission_source.h"

#include <filesystem>
#include <optional>

namespace Tollvane::Server {

// The submissions of a SQLite database, opened read-only and read in one
// read transaction: a server writing it meanwhile goes on, unseen.
class SqliteSubmissionSource final : public SubmissionSource
{
public:
    // Throws std::runtime_error when file is no Tollvane database this
    // program can read.
    explicit SqliteSubmissionSource(const std::filesystem::path &file);
    ~SqliteSubmissionSource() override;

    std::int64_t count() override;
    bool read(std::vector<CopiedSubmission> &batch, std::size_t most) override;

private:
    SqliteDatabase m_database;
    std::optional<SqliteStatement> m_rows;
    // Set once the rows ran out: stepping on would start them over.
    bool m_exhausted = false;
};

} // namespace Tollvane::Server
