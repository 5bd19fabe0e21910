/*
 * Makes the data folder if it is missing and sets it to owner-only. It then proves the folder
 * writable by creating and deleting a probe file, and otherwise throws std::runtime_error with the
 * reason.
 */
#include "server/data_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace Tollvane::Server {

namespace {
constexpr std::string_view ProbeName = ".write-probe";
}

void DataFolder::prepare(const std::filesystem::path &folder)
{
    std::error_code error;
    // Succeeds without any change when the folder already exists.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error(
            "cannot make the data folder " + folder.string() + ": " + error.message());
    }
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    const auto probe = folder / ProbeName;
    // O_TRUNC lets a probe left over from an earlier run be opened again instead of failing.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error(
            "cannot write in the data folder " + folder.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

} // namespace Tollvane::Server
