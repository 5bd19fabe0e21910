#pragma once

#include "server/downloads/download_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Tollvane::Server {

// Reads the Debian packages an operator put in a folder: every regular file
// directly in it whose name ends in ".deb" and can be shown and sent safely
// (printable ASCII without quotes, backslashes or "%"), up to MaxFileBytes
// each. Touches the disk: never called on a network thread.
class DownloadsFolder
{
public:
    static constexpr std::string_view Extension = ".deb";
    static constexpr std::uint64_t MaxFileBytes = 256ULL * 1024 * 1024;

    struct Scan
    {
        // Sorted by name.
        std::vector<DownloadFile> files;
        // What was passed over or could not be read, one line each.
        std::vector<std::string> problems;
    };

    // The packages in folder; those unchanged since previous are taken from
    // it without being read again. A missing folder has none.
    static Scan scan(
        const std::filesystem::path &folder, const std::vector<DownloadFile> &previous);
    // Whether name may be offered: see the class comment.
    static bool isOfferedName(std::string_view name);
    // The version in a Debian package's file name (NAME_VERSION_ARCH.deb),
    // or "" when the name does not follow that pattern.
    static std::string versionOf(std::string_view name);

private:
    // Reads every offered package among entries into scan; throws what the
    // folder's listing throws when it fails halfway.
    static void readEntries(std::filesystem::directory_iterator entries,
        const std::vector<DownloadFile> &previous, Scan &scan);
};

} // namespace Tollvane::Server
