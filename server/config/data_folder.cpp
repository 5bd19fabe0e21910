/*
 * Prepares the data folder before anything is stored: prepare makes missing parent folders and the
 * folder itself, and narrows a folder it made to its owner. It scans a folder that already existed
 * for files the server does not put there. In both cases it proves the folder writable by creating
 * and removing a probe file. Because an existing folder is scanned on every start, each file the
 * server keeps there must be one of isOwnFile's names, or the next start is refused.
 */
#include "server/config/data_folder.h"

#include "server/config/data_folder_lock.h"
#include "server/config/secret_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace Tollvane::Server {

namespace {
// A probe left behind by an interrupted start is one of the server's own names, so it does not
// block the scan.
constexpr std::string_view ProbeName = ".write-probe";
// The data folder's database and the files SQLite keeps beside it.
constexpr std::string_view DatabaseName = "tollvane.sqlite";
// The empty suffix stands for tollvane.sqlite itself; the others are SQLite's write-ahead log,
// shared memory and rollback journal files beside it.
constexpr std::array<std::string_view, 4> DatabaseCompanions { "", "-wal", "-shm", "-journal" };
// The foreign files named in a refusal.
constexpr std::size_t NamedForeignFiles = 3;
} // namespace

bool DataFolder::isOwnFile(const std::filesystem::path &name)
{
    const auto text = name.string();
    // Names are compared whole, so subfolders and hidden entries are judged like any other file.
    if (text == ProbeName || text == SecretFile::FileName || text == DataFolderLock::FileName) {
        return true;
    }
    return std::any_of(
        DatabaseCompanions.begin(), DatabaseCompanions.end(), [&](std::string_view suffix) {
            return text == std::string(DatabaseName) + std::string(suffix);
        });
}

void DataFolder::refuseForeignFiles(const std::filesystem::path &folder)
{
    std::error_code error;
    std::string foreign;
    std::size_t count = 0;
    // With the error_code form, a folder that cannot be opened sets error and yields no entries
    // instead of throwing.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = entry.path().filename();
        if (isOwnFile(name)) {
            continue;
        }
        // Every foreign entry is counted, but only the first three are named: five of them give
        // "a, b, c, ...".
        if (++count <= NamedForeignFiles) {
            foreign += (foreign.empty() ? "" : ", ") + name.string();
        }
    }
    if (error) {
        throw std::runtime_error(
            "cannot read the data folder " + folder.string() + ": " + error.message());
    }
    if (count > 0) {
        throw std::runtime_error("the data folder " + folder.string()
            + " holds files that are not the server's (" + foreign
            + (count > NamedForeignFiles ? ", ..." : "")
            + "); give --data-dir an empty or new folder");
    }
}

void DataFolder::probeWriting(const std::filesystem::path &folder)
{
    const auto probe = folder / ProbeName;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error(
            "cannot write in the data folder " + folder.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

void DataFolder::prepare(const std::filesystem::path &folder)
{
    std::error_code error;
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), error);
    }
    // create_directory returns false for a folder that is already there, so made tells a new
    // folder from an existing one. A failed create_directories skips the call.
    const bool made = !error && std::filesystem::create_directory(folder, error);
    if (error) {
        throw std::runtime_error(
            "cannot make the data folder " + folder.string() + ": " + error.message());
    }
    if (made) {
        // Only a folder made here is narrowed to its owner; one the operator
        // made keeps the permissions they gave it.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
            std::filesystem::perm_options::replace, error);
    } else {
        refuseForeignFiles(folder);
    }
    // The probe runs for new and existing folders alike, after the scan.
    probeWriting(folder);
}

} // namespace Tollvane::Server
