#pragma once

#include "server/downloads/download_file.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tollvane::Server {

// Reads the downloads folder once when made and again every interval on a
// thread of its own, and hands every reading to publish (on the thread that
// made it for the first, on its own thread for the others, never two at
// once). Stops its thread when destroyed.
class DownloadsWatcher
{
public:
    using Publish = std::function<void(const std::vector<DownloadFile> &files)>;

    DownloadsWatcher(std::filesystem::path folder, std::chrono::seconds interval, Publish publish);
    ~DownloadsWatcher();
    DownloadsWatcher(const DownloadsWatcher &) = delete;
    DownloadsWatcher &operator=(const DownloadsWatcher &) = delete;

private:
    void rescan();
    void run();

    std::filesystem::path m_folder;
    std::chrono::seconds m_interval;
    Publish m_publish;
    std::vector<DownloadFile> m_files;
    std::vector<std::string> m_problems;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Tollvane::Server
