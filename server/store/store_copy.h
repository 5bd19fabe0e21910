#pragma once

#include "server/store/submission_source.h"
#include "server/store/submission_target.h"

#include <cstdint>
#include <functional>

namespace Tollvane::Server {

// Moves every submission of one database into another that holds none, in
// the target's one transaction, committed only when the counts made there
// match the rows read. Throws std::runtime_error with a one-line reason,
// the target left as it was.
class StoreCopy
{
public:
    // Submissions read and written at a time.
    static constexpr std::size_t BatchRows = 10'000;
    // Progress is told each time this many more were copied.
    static constexpr std::int64_t ProgressEvery = 100'000;

    struct Summary
    {
        std::int64_t submissions = 0;
        std::size_t states = 0;
    };
    using Progress = std::function<void(std::int64_t copied, std::int64_t total)>;

    static Summary copy(
        SubmissionSource &source, SubmissionTarget &target, const Progress &progress);
};

} // namespace Tollvane::Server
