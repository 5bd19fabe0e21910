#pragma once

#include "server/log/log_format.h"
#include "server/net/server_limits.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tollvane::Server {

// What the command line chose, with the defaults filled in.
struct Settings
{
    // What the program is to do: serve, copy the SQLite database out to a
    // file (a running server's) or back in from one (a stopped server's),
    // or copy the submissions from one database into another.
    enum class Command { Serve, BackUp, Restore, Copy };
    Command command = Command::Serve;
    // The file a backup is written to or a restore read from.
    std::filesystem::path copyFile;
    // A database named by a URL as --database takes it.
    struct Database
    {
        std::string url;
        // The SQLite file, when the URL names no PostgreSQL database.
        std::filesystem::path sqliteFile;
        std::string postgresUrl;
    };
    // Where copy reads the submissions, and the database it fills.
    Database copySource;
    Database copyTarget;
    static constexpr std::uint16_t DefaultPort = 8375;
    static constexpr int DefaultRateLimit = 10;

    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = DefaultPort;
    std::filesystem::path dataDir;
    // The SQLite database file (from --database, or in the data folder).
    std::filesystem::path databaseFile;
    // A PostgreSQL connection URL; when set, it is used instead of SQLite.
    std::string postgresUrl;
    static constexpr int DefaultPoolSize = 4;
    // Connections to PostgreSQL each instance keeps.
    int poolSize = DefaultPoolSize;
    int rateLimit = DefaultRateLimit;
    // Threads answering requests; 0 for one per processor core.
    int threads = 0;
    std::vector<std::string> trustedProxies;
    // Addresses and networks that may read /metrics (--metrics-allow);
    // the loopback when none is named.
    std::vector<std::string> metricsReaders;
    static constexpr const char *LoopbackV4 = "127.0.0.0/8";
    static constexpr const char *LoopbackV6 = "::1";
    ServerLimits limits;
    LogFormat logFormat = LogFormat::Text;
    // The folder of packages the website page offers; none when empty.
    std::filesystem::path downloadsDir;
    static constexpr std::chrono::seconds DefaultDownloadsRescan { 60 };
    // How often the downloads folder is read again.
    std::chrono::seconds downloadsRescan = DefaultDownloadsRescan;
};

} // namespace Tollvane::Server
