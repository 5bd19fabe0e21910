#pragma once

#include "server/store/copied_submission.h"

#include <cstddef>
#include <vector>

namespace Tollvane::Server {

// The submissions of a database being copied, read in one consistent view
// that changes nothing.
class SubmissionSource
{
public:
    virtual ~SubmissionSource() = default;

    // How many submissions the view holds.
    virtual std::int64_t count() = 0;
    // Replaces batch with the next (at most most) submissions in id order;
    // false when none are left.
    virtual bool read(std::vector<CopiedSubmission> &batch, std::size_t most) = 0;
};

} // namespace Tollvane::Server
