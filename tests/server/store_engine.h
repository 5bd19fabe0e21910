#pragma once

#include "server/store/submission_store.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// One engine under the storage suite: a new database of its own, stores
// opened on it, and its tables asked and changed directly (as an older
// server, or an operator, would have left them).
class StoreEngine
{
public:
    virtual ~StoreEngine() = default;

    virtual std::unique_ptr<Tollvane::Server::SubmissionStore> open(
        std::chrono::seconds nonceRetention)
        = 0;
    // Brings the database to schema version, without opening a store.
    virtual void migrate(int version) = 0;
    virtual int currentVersion() = 0;
    virtual int latestVersion() const = 0;
    virtual void exec(const std::string &sql) = 0;
    // Runs sql in a transaction of the engine's own guard, which ends
    // committed or, when commit is false, without commit().
    virtual void execInTransaction(const std::string &sql, bool commit) = 0;
    // The first column of the first row that sql returns.
    virtual std::int64_t single(const std::string &sql) = 0;
};
