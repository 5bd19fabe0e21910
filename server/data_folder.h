#pragma once

#include <filesystem>

namespace Tollvane::Server {

// The server's data folder: made if missing (owner only) and checked to be
// writable before anything is stored in it.
class DataFolder
{
public:
    // Throws std::runtime_error with a one-line reason.
    static void prepare(const std::filesystem::path &folder);
};

} // namespace Tollvane::Server
