/*
 * Answers every HTTP request the server gets. handle() checks the target's length, sorts the
 * request by route and method, and sends exactly one answer through respond. Results pages and
 * exports come from the results cache with If-None-Match handling, and site files come from the
 * current downloads answers and the built-in files. A query on the program address gets either a
 * results view or a confirmation form with a fresh token. Posted confirmations go through
 * submit(), which checks origin, media type, form, token and rate before handing the price to the
 * store, whose completion sends the answer.
 */
#include "server/web/request_handler.h"

#include "common/addresses.h"
#include "common/states.h"
#include "server/http/client_address.h"
#include "server/http/encoded_answer.h"
#include "server/http/request_fields.h"
#include "server/metrics/exposition.h"
#include "server/pages/results_address.h"
#include "server/pages/site_pages.h"
#include "server/store/submission_store.h"
#include "server/web/downloads_shelf.h"
#include "server/web/form_token.h"
#include "server/web/rate_limiter.h"
#include "server/web/route.h"
#include "server/web/server_metrics.h"
#include "server/web/submission_form.h"

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
constexpr std::string_view FormContentType = "application/x-www-form-urlencoded";
constexpr std::string_view ReadOnly = "GET, HEAD";
constexpr std::string_view ReadOrSubmit = "GET, HEAD, POST";
constexpr std::string_view StaticCaching = "public, max-age=86400";
// Fetch metadata a browser sends with a request that another site started.
constexpr std::string_view CrossSite = "cross-site";
constexpr std::string_view SameSite = "same-site";

Response notAllowed(std::string_view allow)
{
    // The Allow field names the same methods that the message lists.
    auto response = Responses::error(http::status::method_not_allowed,
        "This address answers only these methods: " + std::string(allow) + ".");
    response.set(http::field::allow, allow);
    return response;
}

Response notFound()
{
    return Responses::error(http::status::not_found, "There is no page at this address.");
}

Response redirect(http::status status, std::string_view location)
{
    const auto target = std::string(location);
    // The target goes both into the page's link and into the Location field, so a client that does
    // not follow Location can still use the link.
    auto response = Responses::make(status, Responses::Html,
        SitePages::layout("Moved", "<p><a href=\"" + target + "\">Continue</a></p>\n"));
    response.set(http::field::location, target);
    return response;
}

bool isReading(http::verb method)
{
    return method == http::verb::get || method == http::verb::head;
}

// Whether a browser says that a page of another site sent the request: its
// Origin is another one, or its fetch metadata says so. A client that sends
// neither (an older browser, a script) is not refused for that.
bool fromAnotherSite(const Request &request)
{
    // An Origin that differs from the Host is enough on its own. Without one, Sec-Fetch-Site
    // decides, and "same-site" is refused as well as "cross-site", so only "same-origin", "none"
    // or no field at all passes.
    const auto origin = request.find(http::field::origin);
    if (origin != request.end()
        && !RequestFields::isOriginOf(origin->value(), request[http::field::host])) {
        return true;
    }
    const auto site = request["Sec-Fetch-Site"];
    return RequestFields::sameToken(site, CrossSite) || RequestFields::sameToken(site, SameSite);
}

std::string tokenProblem(FormToken::Verdict verdict)
{
    // Only Expired gets its own message; Malformed and Forged both read as not issued for this
    // price and state.
    if (verdict == FormToken::Verdict::Expired) {
        return "This confirmation form has expired (a form is good for one hour). Open the "
               "submission address again and confirm there.";
    }
    return "This confirmation form was not issued by this server for this price and state. "
           "Open the submission address again and confirm there.";
}
} // namespace

RequestHandler::RequestHandler(Parts parts)
    : m_parts(std::move(parts))
    , m_stylesheet(Responses::make(
          http::status::ok, Responses::Css, std::string(SitePages::stylesheet()), StaticCaching))
    , m_home(redirect(http::status::found, Addresses::Website))
    , m_notFound(notFound())
    , m_notStored(Responses::error(http::status::service_unavailable,
          "Your price could not be stored just now. Please try again later."))
{ }

void RequestHandler::handle(const Request &request, const std::string &client, Respond respond)
{
    const std::string_view target = request.target();
    // The length is checked before anything else reads the target.
    if (target.size() > MaxTargetLength) {
        return respond(Responses::error(http::status::uri_too_long,
            "The address is longer than " + std::to_string(MaxTargetLength) + " characters."));
    }
    const auto question = target.find('?');
    const bool hasQuery = question != std::string_view::npos;
    const auto route = Routes::of(target);
    const auto method = request.method();
    // POST is handled before the method check, so the program address is the only one that accepts
    // it.
    if (route == Route::Program) {
        if (method == http::verb::post) {
            return submit(request, hasQuery, client, std::move(respond));
        }
        if (!isReading(method)) {
            return respond(notAllowed(ReadOrSubmit));
        }
        if (!hasQuery) {
            return respond(cached(request, &ResultsCache::Rendered::page));
        }
        const auto query = target.substr(question + 1);
        return respond(ResultsAddress::asksForView(query) ? view(request, query) : confirm(query));
    }
    if (route == Route::Website || route == Route::Other) {
        // Site files are looked up first on the Website and Other routes; on a hit, any method
        // other than GET or HEAD gets a 405 that names only those two.
        if (auto answer = siteFile(request, target.substr(0, question))) {
            if (!isReading(method)) {
                return respond(notAllowed(ReadOnly));
            }
            return respond(std::move(*answer));
        }
    }
    // A metrics request from a client that is not trusted gets the same 404 as an unknown address.
    const bool hidden = route == Route::Metrics && !m_parts.metricsReaders.isTrusted(client);
    if (route == Route::Other || hidden) {
        return respond(m_notFound);
    }
    if (!isReading(method)) {
        return respond(notAllowed(ReadOnly));
    }
    switch (route) {
    case Route::ResultsJson:
        return respond(cached(request, &ResultsCache::Rendered::json));
    case Route::ResultsCsv:
        return respond(cached(request, &ResultsCache::Rendered::csv));
    case Route::Stylesheet:
        return respond(m_stylesheet.chosenFor(request));
    case Route::Health:
        return respond(health());
    case Route::Metrics:
        return respond(metrics());
    // Any remaining route, including a website address with no file behind it, gets the 302 to the
    // website laid out at construction.
    default:
        return respond(m_home);
    }
}

std::optional<WireResponse> RequestHandler::siteFile(
    const Request &request, std::string_view path) const
{
    // The path without its query is tried in order against the website page, robots, packages
    // under the downloads prefix, and then the built-in files.
    if (path == Addresses::Website) {
        return m_parts.downloads.current()->website().chosenFor(request);
    }
    if (path == SitePages::RobotsPath) {
        return m_parts.downloads.current()->robots();
    }
    if (path.starts_with(SitePages::DownloadsPrefix)) {
        return m_parts.downloads.current()->package(
            request, path.substr(SitePages::DownloadsPrefix.size()));
    }
    // The built-in answer lives as long as the handler; it is copied into the optional.
    if (const auto *picture = m_embedded.find(request, path)) {
        return *picture;
    }
    return std::nullopt;
}

WireResponse RequestHandler::confirm(std::string_view query) const
{
    auto form = SubmissionForm::read(query, SubmissionForm::Source::Query);
    if (const auto *problem = std::get_if<std::string>(&form)) {
        return Responses::error(http::status::bad_request, *problem);
    }
    const auto &submission = std::get<SubmissionForm>(form);
    // The token is issued for the price and state as they were read, so check() later accepts it
    // only with the same two.
    return Responses::make(http::status::ok, Responses::Html,
        SitePages::confirmation(submission.cents(), submission.state(),
            m_parts.tokens.issue(submission.cents(), submission.state())));
}

void RequestHandler::submit(
    const Request &request, bool hasQuery, const std::string &client, Respond respond)
{
    using Refusal = ServerMetrics::Refusal;
    auto &metrics = m_parts.metrics;
    // Each refusal is counted under its own reason before its answer is sent.
    if (hasQuery) {
        metrics.submissionRefused(Refusal::BadForm);
        return respond(Responses::error(http::status::bad_request,
            "A confirmed submission is posted to the address without a query."));
    }
    if (fromAnotherSite(request)) {
        metrics.submissionRefused(Refusal::CrossSite);
        return respond(Responses::error(http::status::forbidden,
            "This form was sent by a page of another website. A price is taken only from this "
            "site's own confirmation page: open the submission address again and confirm "
            "there."));
    }
    if (!RequestFields::hasMediaType(request[http::field::content_type], FormContentType)) {
        metrics.submissionRefused(Refusal::MediaType);
        return respond(Responses::error(http::status::unsupported_media_type,
            "The form must be sent as " + std::string(FormContentType) + "."));
    }
    auto read = SubmissionForm::read(request.body(), SubmissionForm::Source::PostedForm);
    if (const auto *problem = std::get_if<std::string>(&read)) {
        metrics.submissionRefused(Refusal::BadForm);
        return respond(Responses::error(http::status::bad_request, *problem));
    }
    const auto &form = std::get<SubmissionForm>(read);
    std::string nonce;
    // nonce is filled only on Valid, and it goes to the store with the submission.
    const auto verdict = m_parts.tokens.check(form.token(), form.cents(), form.state(), nonce);
    if (verdict != FormToken::Verdict::Valid) {
        metrics.submissionRefused(Refusal::BadToken);
        return respond(Responses::error(http::status::forbidden, tokenProblem(verdict)));
    }
    // The limiter sees only posts whose token checked out, so malformed forms and forged tokens do
    // not use up a client's allowance.
    const auto now = m_parts.clock.now();
    if (const auto wait = m_parts.limiter.admit(client, now)) {
        metrics.submissionRefused(Refusal::RateLimited);
        auto response = Responses::error(http::status::too_many_requests,
            "Too many submissions from your address: at most "
                + std::to_string(m_parts.limiter.perWindow()) + " a minute. Please try again in "
                + std::to_string(wait->count()) + " seconds.");
        // Retry-After carries the same whole seconds as the message, never less than 1.
        response.set(http::field::retry_after, std::to_string(wait->count()));
        return respond(std::move(response));
    }
    // The completion runs on the store's thread: it only picks an answer
    // laid out beforehand and hands it over. A stored price leads to the
    // thank-you view, which says where it stands.
    const auto stateIndex = form.stateIndex();
    // Failed gets m_notStored; every other outcome gets this 303, whose address carries the state,
    // the price and the thanks anchor.
    WireResponse stored = redirect(http::status::see_other,
        std::string(Addresses::ServerProgram) + ResultsAddress::thanks(stateIndex, form.cents())
            + "#" + std::string(ResultsAddress::ThanksAnchor));
    // The completion captures this, so the handler must outlive every submission still pending in
    // the store.
    m_parts.store.submit(Submission { form.cents(), stateIndex, Clock::secondsOf(now), nonce },
        [this, respond = std::move(respond), stored = std::move(stored)](
            SubmissionStore::Outcome outcome) {
            m_parts.metrics.submissionEnded(outcome);
            respond(outcome == SubmissionStore::Outcome::Failed ? m_notStored : stored);
        });
}

WireResponse RequestHandler::chosen(const Request &request, const ResultsCache::Rendered &rendered,
    const ResultsCache::Answers &answers)
{
    // Exports and state pages are compared with the same rendered.etag, so one ETag stands for
    // everything from one rendering.
    return request[http::field::if_none_match] == rendered.etag ? answers.unchanged
                                                                : answers.full.chosenFor(request);
}

WireResponse RequestHandler::cached(
    const Request &request, ResultsCache::Answers ResultsCache::Rendered::*answers)
{
    // answers is a pointer to a member of Rendered, such as &ResultsCache::Rendered::json; the
    // ETag and the answers come from the same current() call, so they always belong together.
    const auto rendered = m_parts.cache.current();
    return chosen(request, *rendered, (*rendered).*answers);
}

WireResponse RequestHandler::view(const Request &request, std::string_view query)
{
    const auto rendered = m_parts.cache.current();
    // A query that cannot be read, or a thanks view that thanks() does not supply, falls back to
    // the main results page.
    if (const auto asked = ResultsAddress::read(query)) {
        if (asked->kind == ResultsAddress::Kind::State) {
            return chosen(
                request, *rendered, *ResultsCache::statePage(*rendered, asked->stateIndex));
        }
        // thanks() is told whether the client takes gzip, because its answer does not pass through
        // chosenFor().
        const bool gzip = EncodedAnswer::acceptsGzip(request[http::field::accept_encoding]);
        if (auto thanks = ResultsCache::thanks(*rendered, asked->stateIndex, asked->cents, gzip)) {
            return std::move(*thanks);
        }
    }
    return chosen(request, *rendered, rendered->page);
}

WireResponse RequestHandler::metrics() const
{
    // The rate limiter counts its clients under its own lock, which no
    // request waits on for long; nothing here touches the database.
    const ServerMetrics::Scraped scraped { m_parts.store.healthy(), m_parts.limiter.clients() };
    return Responses::make(
        http::status::ok, Exposition::ContentType, m_parts.metrics.exposition(scraped));
}

WireResponse RequestHandler::health() const
{
    // The one health reading decides both the status, 200 or 503, and the one-line body.
    const bool healthy = m_parts.store.healthy();
    return Responses::make(healthy ? http::status::ok : http::status::service_unavailable,
        Responses::PlainText, healthy ? "ok\n" : "the store does not answer\n");
}

} // namespace Tollvane::Server
