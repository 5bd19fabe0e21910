/*
 * Scans a folder for .deb packages. Each acceptable one is returned with its bytes, SHA-256 in
 * hexadecimal, the version from its name and its change time, plus one problem line for each file
 * passed over. scan opens the listing and handles a missing or unreadable folder, and readEntries
 * filters and reads each entry. Files found unchanged in the previous scan, by name, size and
 * change time, are copied from it with their shared bytes instead of being read and hashed again.
 * Results are sorted by name.
 */
#include "server/downloads/downloads_folder.h"

#include "server/crypto/hmac.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Tollvane::Server {

namespace fs = std::filesystem;

namespace {
constexpr char FirstPrintable = ' ';
constexpr char LastPrintable = '~';
constexpr std::string_view Forbidden = "\"\\%/";
constexpr char FieldSeparator = '_';

std::int64_t modifiedOf(const fs::directory_entry &entry, std::error_code &error)
{
    // Ticks of the file clock since its epoch; only ever compared for equality with the previous
    // scan's value.
    return static_cast<std::int64_t>(entry.last_write_time(error).time_since_epoch().count());
}

const DownloadFile *unchanged(const std::vector<DownloadFile> &previous, std::string_view name,
    std::uint64_t size, std::int64_t modified)
{
    const auto found = std::find_if(previous.begin(), previous.end(),
        [&](const DownloadFile &file) { return file.name == name; });
    // Any difference in size or change time forces a fresh read.
    if (found == previous.end() || found->size() != size || found->modified != modified) {
        return nullptr;
    }
    return &*found;
}

std::shared_ptr<const std::string> readWhole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that stopped anywhere other than the end of the file yields null.
    if (!in.good() && !in.eof()) {
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(bytes));
}
} // namespace

bool DownloadsFolder::isOfferedName(std::string_view name)
{
    // The name must be longer than the extension alone, so ".deb" is refused, and names starting
    // with a dot are refused too.
    if (name.size() <= Extension.size() || !name.ends_with(Extension) || name.starts_with('.')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c >= FirstPrintable && c <= LastPrintable
            && Forbidden.find(c) == std::string_view::npos;
    });
}

std::string DownloadsFolder::versionOf(std::string_view name)
{
    const auto stem = name.substr(0, name.size() - Extension.size());
    const auto first = stem.find(FieldSeparator);
    const auto last = stem.rfind(FieldSeparator);
    // Example: the stem "tool_1.2-3_amd64" has separators at 4 and 10, giving "1.2-3". A stem with
    // one underscore or none gives "".
    if (!name.ends_with(Extension) || first == std::string_view::npos || first == last) {
        return {};
    }
    return std::string(stem.substr(first + 1, last - first - 1));
}

DownloadsFolder::Scan DownloadsFolder::scan(
    const fs::path &folder, const std::vector<DownloadFile> &previous)
{
    Scan scan;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        // A missing folder gives an empty scan with no problem line, so an operator may leave the
        // folder out.
        if (error != std::errc::no_such_file_or_directory) {
            scan.problems.push_back(folder.string() + ": " + error.message());
        }
        return scan;
    }
    try {
        readEntries(entries, previous, scan);
    } catch (const fs::filesystem_error &failure) {
        // Files read before the listing failed are kept, and they are still sorted below.
        scan.problems.push_back(folder.string() + ": " + failure.what());
    }
    std::sort(scan.files.begin(), scan.files.end(),
        [](const DownloadFile &a, const DownloadFile &b) { return a.name < b.name; });
    return scan;
}

void DownloadsFolder::readEntries(
    fs::directory_iterator entries, const std::vector<DownloadFile> &previous, Scan &scan)
{
    std::error_code error;
    for (const auto &entry : entries) {
        const auto name = entry.path().filename().string();
        // Symbolic links are not followed: only what is in the folder is sent.
        if (!name.ends_with(Extension) || !entry.is_regular_file(error)
            || entry.is_symlink(error)) {
            // Entries with another extension are skipped silently; only .deb names that fail
            // isOfferedName are reported.
            continue;
        }
        if (!isOfferedName(name)) {
            scan.problems.push_back(name
                + ": not offered (a name of printable ASCII without "
                  "quotes, backslashes or \"%\" is)");
            continue;
        }
        const auto size = entry.file_size(error);
        const auto modified = modifiedOf(entry, error);
        // Whatever error these two calls leave decides whether the entry is reported and skipped.
        if (error) {
            scan.problems.push_back(name + ": " + error.message());
            continue;
        }
        // Checked before reading, so an oversized file is never loaded into memory; the message
        // gives the limit as 256 MiB.
        if (size > MaxFileBytes) {
            scan.problems.push_back(name + ": larger than "
                + std::to_string(MaxFileBytes / (1024 * 1024)) + " MiB, not offered");
            continue;
        }
        if (const auto *kept = unchanged(previous, name, size, modified)) {
            // Copies the record; its bytes are shared with the previous scan, not duplicated.
            scan.files.push_back(*kept);
            continue;
        }
        auto bytes = readWhole(entry.path());
        if (!bytes) {
            scan.problems.push_back(name + ": could not be read");
            continue;
        }
        auto sha256 = Crypto::toHex(Crypto::sha256(*bytes));
        scan.files.push_back(
            { name, versionOf(name), std::move(sha256), std::move(bytes), modified });
    }
}

} // namespace Tollvane::Server
