#pragma once

#include "server/results/results_snapshot.h"
#include "server/results/submission.h"
#include "server/store/batch_observer.h"

#include <functional>
#include <memory>

namespace Tollvane::Server {

// Where submissions are kept. An engine records each submission durably
// together with the per-state price counts and weekly counts, and reports
// the figures.
class SubmissionStore
{
public:
    enum class Outcome {
        Recorded,
        // The nonce was used before: nothing new was recorded.
        AlreadyRecorded,
        Failed,
    };
    // Called once per submission, after the outcome is final (and durable),
    // possibly on another thread.
    using Completion = std::function<void(Outcome)>;

    virtual ~SubmissionStore() = default;

    virtual void submit(Submission submission, Completion done) = 0;
    virtual std::shared_ptr<const ResultsSnapshot> snapshot() const = 0;
    // Grows with every committed change; cheap to ask.
    virtual std::uint64_t version() const = 0;
    // Tells observer about each batch committed from now on.
    virtual void observeBatches(BatchObserver *observer) = 0;
    // Whether the database answers.
    virtual bool healthy() const = 0;
    // Finishes every submission already handed over, then stops.
    virtual void close() = 0;
};

} // namespace Tollvane::Server
