#pragma once

#include "server/http/encoded_answer.h"
#include "server/http/responses.h"
#include "server/http/wire_response.h"
#include "server/results/clock.h"
#include "server/web/embedded_answers.h"
#include "server/web/results_cache.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tollvane::Server {

class ClientAddress;
class DownloadsShelf;
class FormToken;
class RateLimiter;
class ServerMetrics;
class SubmissionStore;

// Answers one HTTP request: the submission form and its confirmation, the
// results and their exports, the website page, health, the metrics, and
// the errors.
// Safe to use from several network threads at once. A submission is answered
// after the store has committed it, from the store's thread; the pages that
// do not change between requests are laid out once and shared.
class RequestHandler
{
public:
    // May be called on another thread than the one that called handle().
    using Respond = std::function<void(WireResponse)>;
    struct Parts
    {
        SubmissionStore &store;
        ResultsCache &cache;
        const FormToken &tokens;
        RateLimiter &limiter;
        const Clock &clock;
        ServerMetrics &metrics;
        // Those who may read /metrics; to everyone else it does not exist.
        const ClientAddress &metricsReaders;
        const DownloadsShelf &downloads;
    };
    static constexpr std::size_t MaxTargetLength = 2048;

    explicit RequestHandler(Parts parts);
    // client is the address the request comes from (after proxies).
    void handle(const Request &request, const std::string &client, Respond respond);

private:
    WireResponse confirm(std::string_view query) const;
    void submit(const Request &request, bool hasQuery, const std::string &client, Respond respond);
    WireResponse cached(
        const Request &request, ResultsCache::Answers ResultsCache::Rendered::*answers);
    // The results page, one state's or a thank-you view as query asks; the
    // results page for a view that is malformed or forged.
    WireResponse view(const Request &request, std::string_view query);
    static WireResponse chosen(const Request &request, const ResultsCache::Rendered &rendered,
        const ResultsCache::Answers &answers);
    WireResponse health() const;
    WireResponse metrics() const;
    // The website page, robots.txt, a package or a built-in picture;
    // nothing for any other path.
    std::optional<WireResponse> siteFile(const Request &request, std::string_view path) const;

    Parts m_parts;
    EmbeddedAnswers m_embedded;
    EncodedAnswer m_stylesheet;
    WireResponse m_home;
    WireResponse m_notFound;
    WireResponse m_notStored;
};

} // namespace Tollvane::Server
