#pragma once

#include "server/http/encoded_answer.h"
#include "server/http/wire_response.h"
#include "server/store/submission_store.h"

#include <memory>
#include <mutex>
#include <string>

namespace Tollvane::Server {

// The results page and exports, rendered once for each version of the
// store's figures rather than for each request, as whole responses that
// every request shares. Safe to use from several threads.
class ResultsCache
{
public:
    // One address's answers: the whole response (as is or compressed), and
    // the one for a client that already holds the current version (304).
    struct Answers
    {
        EncodedAnswer full;
        WireResponse unchanged;
    };
    struct Rendered
    {
        std::uint64_t version = 0;
        std::string etag;
        Answers page;
        Answers json;
        Answers csv;
    };

    explicit ResultsCache(const SubmissionStore &store);
    // The rendering of the store's current figures, rendered first when the
    // figures changed since the last one. It stays valid as long as it is
    // held, whatever changes later.
    std::shared_ptr<const Rendered> current();

private:
    static constexpr std::size_t RunIdBytes = 6;

    std::shared_ptr<const Rendered> held() const;
    std::shared_ptr<const Rendered> render(const ResultsSnapshot &snapshot) const;

    const SubmissionStore &m_store;
    // Makes entity tags differ between runs, whose versions both start at 0.
    std::string m_runId;
    // One rendering at a time; others wanting the same version wait for it.
    std::mutex m_renderMutex;
    mutable std::mutex m_currentMutex;
    std::shared_ptr<const Rendered> m_current;
};

} // namespace Tollvane::Server
