/*
 * Runs DownloadsFolder::scan once in the constructor and then on a background thread every
 * interval, passing each result to publish. m_files and m_problems are touched by one thread at a
 * time: the constructor before the thread starts, then the thread. The mutex guards only
 * m_stopping and is released during a scan, so the destructor can signal a stop at any time. The
 * thread notices the stop once its current scan ends.
 */
#include "server/downloads/downloads_watcher.h"

#include "server/downloads/downloads_folder.h"

#include <cstdio>

namespace Tollvane::Server {

DownloadsWatcher::DownloadsWatcher(
    std::filesystem::path folder, std::chrono::seconds interval, Publish publish)
    : m_folder(std::move(folder))
    , m_interval(interval)
    , m_publish(std::move(publish))
{
    rescan();
    // Started after the first rescan, so that scan and the thread's scans never overlap.
    m_thread = std::thread([this] { run(); });
}

DownloadsWatcher::~DownloadsWatcher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DownloadsWatcher::rescan()
{
    auto scan = DownloadsFolder::scan(m_folder, m_files);
    // Said once, not again at every reading while the folder stays so.
    if (scan.problems != m_problems) {
        for (const auto &problem : scan.problems) {
            std::fprintf(stderr, "tollvane-server: downloads: %s\n", problem.c_str());
        }
        m_problems = std::move(scan.problems);
    }
    m_files = std::move(scan.files);
    m_publish(m_files);
}

void DownloadsWatcher::run()
{
    std::unique_lock lock(m_mutex);
    // wait_for returns true once m_stopping is set, and false after each interval, which triggers
    // a rescan.
    while (!m_wake.wait_for(lock, m_interval, [this] { return m_stopping; })) {
        lock.unlock();
        rescan();
        lock.lock();
    }
}

} // namespace Tollvane::Server
