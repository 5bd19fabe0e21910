/*
 * Copies every submission from a source into an empty target batch by batch. The copy tallies
 * price and weekly counts from the rows as they are read, then has the target rebuild its own
 * counts. It commits only when the number read equals the source's count and the two tallies
 * agree. Every failure throws before commit(), so the target's transaction stays uncommitted.
 */
#include "server/store/store_copy.h"

#include "server/results/utc_week.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Tollvane::Server {

namespace {
const std::string NothingChanged = "; nothing was changed";

std::size_t statesIn(const PriceTally &tally)
{
    std::set<std::string> states;
    for (const auto &[key, count] : tally) {
        states.insert(key.first);
    }
    return states.size();
}
} // namespace

StoreCopy::Summary StoreCopy::copy(
    SubmissionSource &source, SubmissionTarget &target, const Progress &progress)
{
    // The target is checked before anything is read.
    if (const auto held = target.heldSubmissions(); held > 0) {
        throw std::runtime_error("the target already holds " + std::to_string(held)
            + " submissions; copy only fills a database that holds none" + NothingChanged);
    }
    const auto total = source.count();
    CountTally read;
    std::int64_t copied = 0;
    std::vector<CopiedSubmission> batch;
    while (source.read(batch, BatchRows)) {
        for (const auto &submission : batch) {
            ++read.prices[{ submission.state, submission.cents }];
            ++read.weeks[{
                UtcWeek::startOf(submission.submittedAt), submission.state, submission.cents }];
        }
        target.write(batch);
        const auto before = copied;
        copied += static_cast<std::int64_t>(batch.size());
        // Progress is reported when copied crosses a multiple of ProgressEvery: going from 90,000
        // to 100,000 changes the quotient from 0 to 1, so it is reported once.
        if (progress && copied / ProgressEvery != before / ProgressEvery) {
            progress(copied, total);
        }
    }
    // This catches a source whose rows and count disagree.
    if (copied != total) {
        throw std::runtime_error("read " + std::to_string(copied) + " submissions of the "
            + std::to_string(total) + " counted" + NothingChanged);
    }
    if (target.recount() != read) {
        throw std::runtime_error(
            "the counts made in the target do not match the rows copied" + NothingChanged);
    }
    target.commit();
    // states is the number of distinct state names among the price keys.
    return { copied, statesIn(read.prices) };
}

} // namespace Tollvane::Server
