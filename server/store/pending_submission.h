#pragma once

#include "server/store/submission_store.h"

namespace Tollvane::Server {

// A submission handed to a store, waiting for its batch, and whom to tell
// what became of it.
struct PendingSubmission
{
    Submission submission;
    SubmissionStore::Completion done;
};

} // namespace Tollvane::Server
