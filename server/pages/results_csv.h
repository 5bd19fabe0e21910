#pragma once

#include "server/results/results_snapshot.h"

#include <string>

namespace Tollvane::Server {

// The per-state figures as CSV (RFC 4180), one row per state and a last row
// "All" for the whole country; empty cells where there are no submissions.
class ResultsCsv
{
public:
    static std::string render(const ResultsSnapshot &snapshot);
};

} // namespace Tollvane::Server
