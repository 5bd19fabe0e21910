#pragma once

#include "server/results/results_snapshot.h"

#include <string>

namespace Tollvane::Server {

// The per-state figures as JSON for other programs. Prices are dollars as
// numbers, times ISO 8601 UTC; null where a state has no submissions.
class ResultsJson
{
public:
    static std::string render(const ResultsSnapshot &snapshot);
};

} // namespace Tollvane::Server
