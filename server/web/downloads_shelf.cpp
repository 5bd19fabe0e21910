/*
 * Holds the current downloads answers behind a mutex-guarded shared pointer; publish builds the
 * new answers before locking, so the lock covers only the pointer's replacement.
 */
#include "server/web/downloads_shelf.h"

namespace Tollvane::Server {

DownloadsShelf::DownloadsShelf()
    : m_current(std::make_shared<const SiteAnswers>(std::vector<DownloadFile> {}))
{ }

void DownloadsShelf::publish(const std::vector<DownloadFile> &downloads)
{
    auto answers = std::make_shared<const SiteAnswers>(downloads);
    const std::lock_guard lock(m_mutex);
    m_current = std::move(answers);
}

std::shared_ptr<const SiteAnswers> DownloadsShelf::current() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

} // namespace Tollvane::Server
