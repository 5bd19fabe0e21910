#pragma once

#include <filesystem>
#include <sys/types.h>

namespace Tollvane::Server {

// The server's data folder: made if missing (owner only) and checked to be
// writable before anything is stored in it. A folder that was there already
// keeps its permissions, and is refused when it holds anything the server
// does not put there.
class DataFolder
{
public:
    // The mode of each file the server keeps there: its owner's alone.
    static constexpr mode_t FileMode = 0600;

    // Throws std::runtime_error with a one-line reason.
    static void prepare(const std::filesystem::path &folder);

private:
    static bool isOwnFile(const std::filesystem::path &name);
    static void refuseForeignFiles(const std::filesystem::path &folder);
    static void probeWriting(const std::filesystem::path &folder);
};

} // namespace Tollvane::Server
