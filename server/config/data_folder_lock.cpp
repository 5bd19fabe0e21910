/*
 * Takes a non-blocking exclusive flock on the lock file and writes this process's id into it. A
 * second process that finds the lock taken reads that id to name the holder in its error. The
 * descriptor stays open for the object's life, and the lock lasts as long as it does.
 */
#include "server/config/data_folder_lock.h"

#include "server/config/data_folder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Tollvane::Server {

namespace {
constexpr std::size_t MaxPidLength = 20;
// A holder that has only just taken the lock may not have written its
// process id yet: the refusal looks a few times before saying so.
constexpr int PidReadAttempts = 20;
constexpr std::chrono::milliseconds PidReadPause { 10 };

std::string readPid(int fd)
{
    // There are up to 20 reads 10 ms apart, about 200 ms in all. Only text ending in a newline
    // counts, so a half-written id is read again.
    for (int attempt = 0; attempt < PidReadAttempts; ++attempt) {
        std::string text(MaxPidLength, '\0');
        const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
        if (got > 0) {
            text.resize(static_cast<std::size_t>(got));
            if (const auto end = text.find('\n'); end != std::string::npos) {
                return text.substr(0, end);
            }
        }
        std::this_thread::sleep_for(PidReadPause);
    }
    return "unknown";
}

void writePid(int fd)
{
    const auto text = std::to_string(::getpid()) + '\n';
    // Truncating first drops a longer id left by an earlier holder, and the newline tells readPid
    // that the id is complete.
    if (::ftruncate(fd, 0) != 0
        || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error(
            std::string("cannot write the data folder's lock file: ") + std::strerror(errno));
    }
}
} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path &folder)
{
    const auto file = folder / FileName;
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, DataFolder::FileMode);
    if (m_fd < 0) {
        throw std::runtime_error(
            "cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved at once, because readPid and close may change it.
        const int lockErrno = errno;
        // EWOULDBLOCK means another process holds the lock; any other failure is reported with its
        // errno text and no pid.
        const auto holder = lockErrno == EWOULDBLOCK ? readPid(m_fd) : std::string();
        ::close(m_fd);
        if (lockErrno == EWOULDBLOCK) {
            throw std::runtime_error("the data folder " + folder.string()
                + " is in use by another tollvane-server (pid " + holder + ")");
        }
        throw std::runtime_error(
            "cannot lock the data folder " + folder.string() + ": " + std::strerror(lockErrno));
    }
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    try {
        writePid(m_fd);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

DataFolderLock::~DataFolderLock()
{
    // Closing releases the lock; the file stays for the next start.
    ::close(m_fd);
}

} // namespace Tollvane::Server
