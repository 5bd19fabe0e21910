#pragma once

#include "server/store/copied_submission.h"

#include <vector>

namespace Tollvane::Server {

// A migrated database that copied submissions go into, within one
// transaction: nothing is kept unless commit() is called.
class SubmissionTarget
{
public:
    virtual ~SubmissionTarget() = default;

    // How many submissions the database already holds.
    virtual std::int64_t heldSubmissions() = 0;
    virtual void write(const std::vector<CopiedSubmission> &batch) = 0;
    // Makes the price counts, the weekly counts (and the version of the
    // figures) anew from the submissions now held, and returns the counts
    // as stored.
    virtual CountTally recount() = 0;
    virtual void commit() = 0;
};

} // namespace Tollvane::Server
