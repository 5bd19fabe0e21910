#pragma once

#include "server/http/encoded_answer.h"
#include "server/http/gzip_splice.h"
#include "server/http/wire_response.h"
#include "server/store/submission_store.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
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
        // What a thank-you view needs: the figures, the country's counts,
        // and the page in two pieces, as is and compressed, for the note to
        // go between.
        std::shared_ptr<const ResultsSnapshot> snapshot;
        PriceHistogram country;
        std::shared_ptr<const std::string> pageHead;
        std::shared_ptr<const std::string> pageTail;
        GzipSplice gzipPieces;
        // Each state's page, rendered when first asked for.
        mutable std::mutex stateMutex;
        mutable std::array<std::shared_ptr<const Answers>, StateList.size()> statePages;
    };

    explicit ResultsCache(const SubmissionStore &store);
    // The rendering of the store's current figures, rendered first when the
    // figures changed since the last one. It stays valid as long as it is
    // held, whatever changes later.
    std::shared_ptr<const Rendered> current();
    // One state's page of a rendering, rendered first if no request asked
    // for it before.
    static std::shared_ptr<const Answers> statePage(
        const Rendered &rendered, std::size_t stateIndex);
    // The page after a stored submission of cents in the state: the note on
    // where the price stands, then the results page. Nothing when the figures
    // hold no such submission (a forged address). The page's halves are
    // shared, not copied; the note is compressed alone, the rest was once
    // per rendering.
    static std::optional<WireResponse> thanks(
        const Rendered &rendered, std::size_t stateIndex, int cents, bool gzip);

private:
    static constexpr std::size_t RunIdBytes = 6;

    std::shared_ptr<const Rendered> held() const;
    std::shared_ptr<const Rendered> render(std::shared_ptr<const ResultsSnapshot> held) const;

    const SubmissionStore &m_store;
    // Makes entity tags differ between runs, whose versions both start at 0.
    std::string m_runId;
    // One rendering at a time; others wanting the same version wait for it.
    std::mutex m_renderMutex;
    mutable std::mutex m_currentMutex;
    std::shared_ptr<const Rendered> m_current;
};

} // namespace Tollvane::Server
