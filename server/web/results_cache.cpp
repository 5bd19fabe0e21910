/*
 * Turns the store's figures into shared, ready-made responses, at most one rendering for each
 * store version. current() compares the store's version with the rendering it holds. Only when
 * that rendering is older does one thread, under the render mutex, take a snapshot and render the
 * page, JSON and CSV answers, all under one entity tag. Each state page is rendered lazily inside
 * its rendering, under that rendering's own mutex. Thank-you views are put together per request
 * from the rendering's shared page halves and its compressed pieces. Callers hold a rendering by
 * shared pointer, so a newer rendering replacing it leaves responses already being built
 * untouched.
 */
#include "server/web/results_cache.h"

#include "server/crypto/hmac.h"
#include "server/pages/results_csv.h"
#include "server/pages/results_json.h"
#include "server/pages/results_page.h"
#include "server/pages/thanks_note.h"

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
// Builds the two answers for one address: a 200 with the body (and a precompressed body beside it
// when one is given), and a 304 with no body. Both carry the same entity tag, so a client holding
// the full answer is sent the 304 under the same tag.
ResultsCache::Answers answers(std::string_view contentType, const std::string &etag,
    std::string body, std::optional<std::string> gzipped = std::nullopt)
{
    auto full
        = Responses::make(http::status::ok, contentType, std::move(body), Responses::Revalidate);
    full.set(http::field::etag, etag);
    auto unchanged
        = Responses::make(http::status::not_modified, contentType, {}, Responses::Revalidate);
    unchanged.set(http::field::etag, etag);
    auto encoded = gzipped ? EncodedAnswer(std::move(full), std::move(*gzipped))
                           : EncodedAnswer(std::move(full));
    return { std::move(encoded), std::move(unchanged) };
}
} // namespace

ResultsCache::ResultsCache(const SubmissionStore &store)
    : m_store(store)
    , m_runId(Crypto::toHex(Crypto::randomBytes(RunIdBytes)))
{ }

std::shared_ptr<const ResultsCache::Rendered> ResultsCache::held() const
{
    std::lock_guard lock(m_currentMutex);
    return m_current;
}

std::shared_ptr<const ResultsCache::Rendered> ResultsCache::current()
{
    // The version is read before the held rendering is checked, so any rendering at least this new
    // is enough. A version that moves on in the meantime is picked up by a later call.
    const auto version = m_store.version();
    if (auto rendered = held(); rendered && rendered->version >= version) {
        return rendered;
    }
    // Only one thread renders at a time. m_currentMutex is held just long enough to read or swap
    // the pointer, so requests that find an up-to-date rendering never wait while another is being
    // rendered.
    std::lock_guard rendering(m_renderMutex);
    // Another thread may have rendered this version while this one waited.
    if (auto rendered = held(); rendered && rendered->version >= version) {
        return rendered;
    }
    // The snapshot is taken after the recheck, so its version may be newer than the one read
    // above. The rendering records the snapshot's own version, not that one.
    auto rendered = render(m_store.snapshot());
    std::lock_guard lock(m_currentMutex);
    m_current = rendered;
    return rendered;
}

std::shared_ptr<const ResultsCache::Answers> ResultsCache::statePage(
    const Rendered &rendered, std::size_t stateIndex)
{
    std::lock_guard lock(rendered.stateMutex);
    // at() throws for an index past the state list rather than reading outside the array.
    auto &page = rendered.statePages.at(stateIndex);
    if (!page) {
        page = std::make_shared<Answers>(answers(Responses::Html, rendered.etag,
            ResultsPage::renderState(*rendered.snapshot, stateIndex)));
    }
    return page;
}

std::optional<WireResponse> ResultsCache::thanks(
    const Rendered &rendered, std::size_t stateIndex, int cents, bool gzip)
{
    const auto &state = rendered.snapshot->states.at(stateIndex);
    // A count of zero at that price means no stored submission matches, so the address was made up
    // and no answer is given.
    if (state.countAt(cents) == 0) {
        return std::nullopt;
    }
    auto note = ThanksNote::render(stateIndex, cents, state, rendered.country);
    auto response = Responses::make(http::status::ok, Responses::Html, {});
    response.set(http::field::vary, "Accept-Encoding");
    // Uncompressed, the body is the shared head, then the note, then the shared tail, with no
    // fourth piece.
    if (!gzip) {
        return WireResponse(response,
            { rendered.pageHead, std::make_shared<const std::string>(std::move(note)),
                rendered.pageTail, nullptr });
    }
    response.set(http::field::content_encoding, "gzip");
    // Only the note is compressed here, between the halves compressed once at rendering. The
    // trailer piece goes out last, after the tail.
    auto spliced = rendered.gzipPieces.splice(note);
    return WireResponse(response,
        { std::move(spliced.head), std::make_shared<const std::string>(std::move(spliced.middle)),
            std::move(spliced.tail),
            std::make_shared<const std::string>(std::move(spliced.trailer)) });
}

std::shared_ptr<const ResultsCache::Rendered> ResultsCache::render(
    std::shared_ptr<const ResultsSnapshot> held) const
{
    const auto &snapshot = *held;
    auto rendered = std::make_shared<Rendered>();
    rendered->version = snapshot.version;
    // For run id abc and version 7 the tag is "abc-7" inside double quotes, the quoted form HTTP
    // entity tags take.
    rendered->etag = "\"" + m_runId + "-" + std::to_string(snapshot.version) + "\"";
    // The page's halves are compressed once, for the page and for every
    // thank-you view made from them.
    auto [head, tail] = ResultsPage::pieces(snapshot);
    rendered->gzipPieces = GzipSplice(head, tail);
    rendered->page
        = answers(Responses::Html, rendered->etag, head + tail, rendered->gzipPieces.with({}));
    rendered->pageHead = std::make_shared<const std::string>(std::move(head));
    rendered->pageTail = std::make_shared<const std::string>(std::move(tail));
    rendered->country = snapshot.country();
    rendered->json = answers(Responses::Json, rendered->etag, ResultsJson::render(snapshot));
    rendered->csv = answers(Responses::Csv, rendered->etag, ResultsCsv::render(snapshot));
    // The snapshot pointer is moved in last because the pieces, the country and the exports above
    // were all read through the reference to it.
    rendered->snapshot = std::move(held);
    return rendered;
}

} // namespace Tollvane::Server
