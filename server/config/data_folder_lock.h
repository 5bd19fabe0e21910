#pragma once

#include <filesystem>

namespace Tollvane::Server {

// An exclusive lock on the data folder, held for as long as this object
// lives (in practice the process's life): a second server on the same
// folder is refused before it touches the key or the database. The lock
// file holds the holder's process id, for the refusal to name it.
class DataFolderLock
{
public:
    static constexpr const char *FileName = "tollvane.lock";

    // Throws std::runtime_error with a one-line reason when another process
    // holds the lock or the lock file cannot be made.
    explicit DataFolderLock(const std::filesystem::path &folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace Tollvane::Server
