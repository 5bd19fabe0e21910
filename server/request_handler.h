#pragma once

#include "server/clock.h"
#include "server/responses.h"
#include "server/results_cache.h"

#include <boost/asio/any_io_executor.hpp>
#include <functional>
#include <string>

namespace Tollvane::Server {

class ClientHasher;
class FormToken;
class RateLimiter;
class SubmissionStore;

// Answers one HTTP request: the submission form and its confirmation, the
// results and their exports, the website page, health, and the errors.
// Runs on the server's network thread; a submission is answered after the
// store has committed it.
class RequestHandler
{
public:
    using Respond = std::function<void(Response)>;
    struct Parts
    {
        SubmissionStore &store;
        ResultsCache &cache;
        const FormToken &tokens;
        const ClientHasher &hasher;
        RateLimiter &limiter;
        const Clock &clock;
        // Where completions from the store's thread are handed back.
        boost::asio::any_io_executor executor;
    };
    static constexpr std::size_t MaxTargetLength = 2048;

    explicit RequestHandler(Parts parts);
    // client is the address the request comes from (after proxies).
    void handle(const Request &request, const std::string &client, Respond respond);

private:
    Response confirm(std::string_view query) const;
    void submit(const Request &request, bool hasQuery, const std::string &client, Respond respond);
    Response cached(const Request &request, std::string_view contentType,
        std::string ResultsCache::Rendered::*body);
    Response health() const;

    Parts m_parts;
    std::string m_website;
};

} // namespace Tollvane::Server
