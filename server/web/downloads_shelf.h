#pragma once

#include "server/downloads/download_file.h"
#include "server/web/site_answers.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Tollvane::Server {

// The answers for the latest reading of the downloads folder. The folder's
// reader publishes (laying the answers out on its own thread); network
// threads take the current ones without waiting on anything but a pointer's
// copy. Safe to use from several threads.
class DownloadsShelf
{
public:
    // Starts with no packages.
    DownloadsShelf();
    void publish(const std::vector<DownloadFile> &downloads);
    // Valid as long as it is held, whatever is published later.
    std::shared_ptr<const SiteAnswers> current() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const SiteAnswers> m_current;
};

} // namespace Tollvane::Server
