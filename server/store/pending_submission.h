#pragma once

#include "server/store/submission_store.h"

#include <vector>

namespace Tollvane::Server {

// A submission handed to a store, waiting for its batch, and whom to tell
// what became of it.
struct PendingSubmission
{
    Submission submission;
    SubmissionStore::Completion done;
};

// The submissions a writer takes at once, in the order they came.
using PendingBatch = std::vector<PendingSubmission>;

} // namespace Tollvane::Server
