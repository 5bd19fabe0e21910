#pragma once

#include "server/metrics/counter.h"
#include "server/metrics/gauge.h"
#include "server/metrics/histogram.h"
#include "server/store/batch_observer.h"
#include "server/store/submission_store.h"
#include "server/web/route.h"

#include <array>
#include <cstdint>
#include <string>

namespace Tollvane::Server {

class Exposition;

// The server's own metrics: raised as requests, submissions, connections and
// commits go by, from any thread, each a relaxed atomic (histograms in fixed
// buckets), and written out in Prometheus' text format for /metrics.
class ServerMetrics final : public BatchObserver
{
public:
    // Why a submission was refused before it reached the store.
    enum class Refusal { BadForm, CrossSite, BadToken, MediaType, RateLimited, Count };
    // Which cap a refused connection was over.
    enum class Cap { Server, Client, Count };
    // What is read from the rest of the server when scraped.
    struct Scraped
    {
        bool storeHealthy = false;
        std::size_t rateLimiterClients = 0;
    };

    ServerMetrics(std::string version, std::int64_t startSeconds);

    void requestAnswered(Route route, unsigned status);
    void submissionEnded(SubmissionStore::Outcome outcome);
    void submissionRefused(Refusal reason);
    void connectionOpened() { m_openConnections.add(1); }
    void connectionClosed() { m_openConnections.add(-1); }
    void connectionRefused(Cap cap);
    void batchCommitted(std::size_t size, std::chrono::steady_clock::duration took) override;

    std::string exposition(const Scraped &scraped) const;

private:
    static constexpr unsigned LowestStatus = 100;
    static constexpr unsigned StatusSlots = 500;
    static constexpr std::size_t Outcomes = 3;

    void writeRequests(Exposition &exposition) const;
    void writeSubmissions(Exposition &exposition) const;
    void writeConnections(Exposition &exposition) const;

    std::string m_version;
    std::int64_t m_startSeconds;
    // By route, then by status less LowestStatus.
    std::array<std::array<Counter, StatusSlots>, Routes::Count> m_requests;
    std::array<Counter, Outcomes> m_submissions;
    std::array<Counter, static_cast<std::size_t>(Refusal::Count)> m_refusals;
    std::array<Counter, static_cast<std::size_t>(Cap::Count)> m_refusedConnections;
    Gauge m_openConnections;
    Histogram m_batchSizes;
    Histogram m_commitDurations;
};

} // namespace Tollvane::Server
