#pragma once

#include "server/store/pending_submission.h"

#include <vector>

namespace Tollvane::Server {

// An engine's part of storing, called by the batch writer on its threads:
// commit one batch, and look after the database while there is nothing to
// write.
class BatchCommitter
{
public:
    virtual ~BatchCommitter() = default;

    // Commits batch and publishes the figures it changed, then sets
    // outcomes[i] (as many as batch holds, each AlreadyRecorded on entry)
    // for batch[i]. Failing, it sets every outcome to Failed; it never
    // throws.
    virtual void commit(const PendingBatch &batch, std::vector<SubmissionStore::Outcome> &outcomes)
        = 0;
    // Called by a writer that had nothing to write for the writer's idle
    // interval.
    virtual void idle() { }
    // Whether what is still waiting when the store closes is worth trying
    // to commit; when not, it is answered Failed at once.
    virtual bool commitsWhileClosing() const { return true; }
};

} // namespace Tollvane::Server
