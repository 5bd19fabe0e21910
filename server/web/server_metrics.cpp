/*
 * Counts the server's own events in fixed arrays of counters, a gauge and two histograms, and
 * writes them as Prometheus text when scraped. Each recording method indexes its array by an enum
 * value: route and status for requests, and outcome, refusal reason or cap for the others. Batch
 * size and commit time reach the histograms through the BatchObserver hook. exposition() writes
 * every family in a fixed order, together with the scrape-time values the caller passes in. The
 * label tables below must stay in the order of the enums that index them.
 */
#include "server/web/server_metrics.h"

#include "server/metrics/exposition.h"

#include <utility>

namespace Tollvane::Server {

namespace {
constexpr std::uint64_t NanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t NanosecondsPerMillisecond = 1'000'000;

// Batches of one to several hundred submissions.
std::vector<std::uint64_t> batchSizeBounds()
{
    // Powers of two from 1 to 512.
    return { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
}

// From half a millisecond (a commit in the page cache) to ten seconds (a
// disk or a database that hardly answers).
std::vector<std::uint64_t> commitDurationBounds()
{
    std::vector<std::uint64_t> bounds;
    for (const std::uint64_t tenths :
        { 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000 }) {
        // Bounds are written in tenths of a millisecond and turned into nanoseconds. For example,
        // 5 gives 500,000 ns (0.5 ms) and 100000 gives 10,000,000,000 ns (10 s).
        bounds.push_back(tenths * NanosecondsPerMillisecond / 10);
    }
    return bounds;
}

struct RefusalLabels
{
    std::string_view reason;
    std::string_view status;
};
// By ServerMetrics::Refusal.
constexpr std::array<RefusalLabels, 5> RefusalNames { {
    { "bad_form", "400" },
    { "cross_site", "403" },
    { "bad_token", "403" },
    { "media_type", "415" },
    { "rate_limited", "429" },
} };
// By SubmissionStore::Outcome.
constexpr std::array<std::string_view, 3> OutcomeNames { "stored", "already_recorded", "failed" };
// By ServerMetrics::Cap.
constexpr std::array<std::string_view, 2> CapNames { "server", "client" };

std::string label(std::string_view value)
{
    return std::string(value);
}
} // namespace

// Commit durations are observed in nanoseconds, and NanosecondsPerSecond goes with them to match
// the seconds their family is named in. Batch sizes go with 1, as they are counted.
ServerMetrics::ServerMetrics(std::string version, std::int64_t startSeconds)
    : m_version(std::move(version))
    , m_startSeconds(startSeconds)
    , m_batchSizes(batchSizeBounds(), 1)
    , m_commitDurations(commitDurationBounds(), NanosecondsPerSecond)
{ }

void ServerMetrics::requestAnswered(Route route, unsigned status)
{
    // Statuses outside 100 to 599 are dropped rather than counted. Inside the range, 404 lands in
    // slot 304.
    if (status >= LowestStatus && status < LowestStatus + StatusSlots) {
        // at() throws for a route index beyond Routes::Count.
        m_requests.at(static_cast<std::size_t>(route)).at(status - LowestStatus).add();
    }
}

void ServerMetrics::submissionEnded(SubmissionStore::Outcome outcome)
{
    m_submissions.at(static_cast<std::size_t>(outcome)).add();
}

void ServerMetrics::submissionRefused(Refusal reason)
{
    m_refusals.at(static_cast<std::size_t>(reason)).add();
}

void ServerMetrics::connectionRefused(Cap cap)
{
    m_refusedConnections.at(static_cast<std::size_t>(cap)).add();
}

void ServerMetrics::batchCommitted(std::size_t size, std::chrono::steady_clock::duration took)
{
    m_batchSizes.observe(size);
    m_commitDurations.observe(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
}

void ServerMetrics::writeRequests(Exposition &exposition) const
{
    exposition.family("tollvane_http_requests_total", "counter",
        "HTTP requests answered, by route (the path, \"other\", or \"none\" for a "
        "connection refused before a request) and status.");
    for (std::size_t route = 0; route < m_requests.size(); ++route) {
        for (unsigned slot = 0; slot < StatusSlots; ++slot) {
            const auto count = m_requests[route][slot].value();
            // Only nonzero route and status pairs are written, so the 10 routes times 500 slots do
            // not yield 5,000 samples on each scrape.
            if (count > 0) {
                exposition.sample("tollvane_http_requests_total",
                    { { "route", label(Routes::name(static_cast<Route>(route))) },
                        { "status", std::to_string(slot + LowestStatus) } },
                    count);
            }
        }
    }
}

void ServerMetrics::writeSubmissions(Exposition &exposition) const
{
    exposition.family("tollvane_submissions_total", "counter",
        "Submissions that reached the store, by outcome: stored, already_recorded (a form "
        "sent again), failed (answered 503).");
    // Unlike requests, every outcome, refusal reason and cap is written even at zero, so each of
    // those series exists from the first scrape on.
    for (std::size_t outcome = 0; outcome < OutcomeNames.size(); ++outcome) {
        exposition.sample("tollvane_submissions_total",
            { { "outcome", label(OutcomeNames[outcome]) } }, m_submissions[outcome].value());
    }
    exposition.family("tollvane_submissions_refused_total", "counter",
        "Submissions refused before the store, by reason and the status answered.");
    for (std::size_t reason = 0; reason < RefusalNames.size(); ++reason) {
        exposition.sample("tollvane_submissions_refused_total",
            { { "reason", label(RefusalNames[reason].reason) },
                { "status", label(RefusalNames[reason].status) } },
            m_refusals[reason].value());
    }
    exposition.family("tollvane_store_commit_batch_size", "histogram",
        "Submissions in each batch the store committed.");
    m_batchSizes.writeTo(exposition, "tollvane_store_commit_batch_size");
    exposition.family("tollvane_store_commit_duration_seconds", "histogram",
        "How long each batch's commit took.");
    m_commitDurations.writeTo(exposition, "tollvane_store_commit_duration_seconds");
}

void ServerMetrics::writeConnections(Exposition &exposition) const
{
    exposition.family("tollvane_connections_open", "gauge", "Client connections open now.");
    exposition.sample("tollvane_connections_open", {}, m_openConnections.value());
    exposition.family("tollvane_connections_refused_total", "counter",
        "Connections refused (503, or closed unanswered) over the cap on all connections "
        "(server) or on one client's (client).");
    for (std::size_t cap = 0; cap < CapNames.size(); ++cap) {
        exposition.sample("tollvane_connections_refused_total", { { "cap", label(CapNames[cap]) } },
            m_refusedConnections[cap].value());
    }
}

// The fixed order of sections here decides the order of families in the output. Values owned
// elsewhere in the server come in through scraped rather than being read here.
std::string ServerMetrics::exposition(const Scraped &scraped) const
{
    Exposition exposition;
    writeRequests(exposition);
    writeSubmissions(exposition);
    writeConnections(exposition);
    exposition.family("tollvane_rate_limiter_clients", "gauge",
        "Clients the submission rate limiter holds now (those seen within its minute).");
    exposition.sample("tollvane_rate_limiter_clients", {},
        static_cast<std::uint64_t>(scraped.rateLimiterClients));
    exposition.family("tollvane_store_healthy", "gauge",
        "1 while the database answers, 0 when it does not (as /healthz says).");
    // true is written as 1 and false as 0.
    exposition.sample("tollvane_store_healthy", {}, std::uint64_t { scraped.storeHealthy });
    exposition.family(
        "process_start_time_seconds", "gauge", "When the server started, in Unix time.");
    exposition.sample("process_start_time_seconds", {}, m_startSeconds);
    exposition.family("tollvane_build_info", "gauge", "The server's version, as a label.");
    // The sample is always 1; its information is in the version label.
    exposition.sample("tollvane_build_info", { { "version", m_version } }, std::uint64_t { 1 });
    return exposition.text();
}

} // namespace Tollvane::Server
