/*
 * Keeps one rendering of the results page, JSON and CSV, and renders all three again from a fresh
 * store snapshot only when the store's version differs from the last one rendered.
 */
#include "server/results_cache.h"

#include "server/hmac.h"
#include "server/results_csv.h"
#include "server/results_json.h"
#include "server/results_page.h"

namespace Tollvane::Server {

ResultsCache::ResultsCache(const SubmissionStore &store)
    : m_store(store)
    , m_runId(Crypto::toHex(Crypto::randomBytes(RunIdBytes)))
{ }

const ResultsCache::Rendered &ResultsCache::current()
{
    if (m_rendered && m_store.version() == m_current.version) {
        return m_current;
    }
    const auto snapshot = m_store.snapshot();
    m_current.version = snapshot->version;
    // The quoted tag joins this run's random id with the version, as in "<id>-7" for version 7.
    m_current.etag = "\"" + m_runId + "-" + std::to_string(snapshot->version) + "\"";
    m_current.page = ResultsPage::render(*snapshot);
    m_current.json = ResultsJson::render(*snapshot);
    m_current.csv = ResultsCsv::render(*snapshot);
    m_rendered = true;
    return m_current;
}

} // namespace Tollvane::Server
