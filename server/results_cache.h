#pragma once

#include "server/submission_store.h"

#include <string>

namespace Tollvane::Server {

// The results page and exports, rendered once for each version of the
// store's figures rather than for each request.
class ResultsCache
{
public:
    struct Rendered
    {
        std::uint64_t version = 0;
        std::string etag;
        std::string page;
        std::string json;
        std::string csv;
    };

    explicit ResultsCache(const SubmissionStore &store);
    // The rendering of the store's current figures. Not thread-safe: used
    // from the server's network thread only.
    const Rendered &current();

private:
    static constexpr std::size_t RunIdBytes = 6;

    const SubmissionStore &m_store;
    // Makes entity tags differ between runs, whose versions both start at 0.
    std::string m_runId;
    bool m_rendered = false;
    Rendered m_current;
};

} // namespace Tollvane::Server
