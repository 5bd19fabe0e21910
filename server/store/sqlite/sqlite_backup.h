#pragma once

#include <filesystem>

namespace Tollvane::Server {

// Copies of the SQLite engine's database, made with SQLite's online backup:
// from a running server's database into a file, and from such a file back
// into a stopped server's. Each throws std::runtime_error with a one-line
// reason, and leaves no half-made file behind.
class SqliteBackup
{
public:
    // Pages copied at each step of a backup.
    static constexpr int PagesPerStep = 256;

    // Copies database (opened read-only, no lock taken beyond a reader's, so
    // the server that writes it goes on) into target as it stood at one
    // moment, checks the copy's integrity, then puts it in place of target.
    static void backUp(const std::filesystem::path &database, const std::filesystem::path &target);
    // Whether source is a sound Tollvane database of a schema this program
    // knows; throws the reason when it is not.
    static void verify(const std::filesystem::path &source);
    // Replaces database's content with source's, after verify(source). The
    // caller keeps any server away from database meanwhile.
    static void restore(const std::filesystem::path &source, const std::filesystem::path &database);
};

} // namespace Tollvane::Server
