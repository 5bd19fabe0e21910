// tollvane-server: takes the desktop program's gas price submissions and
// serves the results.
#include "server/config/command_line.h"
#include "server/config/data_folder.h"
#include "server/config/data_folder_lock.h"
#include "server/config/descriptor_limit.h"
#include "server/config/secret_file.h"
#include "server/downloads/downloads_watcher.h"
#include "server/log/event_log.h"
#include "server/net/http_server.h"
#include "server/net/io_pool.h"
#include "server/pages/site_pages.h"
#include "server/results/system_clock.h"
#include "server/store/postgres/postgres_store.h"
#include "server/store/postgres/postgres_submission_source.h"
#include "server/store/postgres/postgres_submission_target.h"
#include "server/store/sqlite/sqlite_backup.h"
#include "server/store/sqlite/sqlite_store.h"
#include "server/store/sqlite/sqlite_submission_source.h"
#include "server/store/sqlite/sqlite_submission_target.h"
#include "server/store/store_copy.h"
#include "server/web/downloads_shelf.h"
#include "server/web/form_token.h"
#include "server/web/rate_limiter.h"
#include "server/web/request_handler.h"
#include "server/web/results_cache.h"
#include "server/web/server_metrics.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr mode_t OwnerOnlyMask = 077;
constexpr std::string_view Version = TOLLVANE_SERVER_VERSION;

std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string shown(const boost::asio::ip::tcp::endpoint &endpoint)
{
    const auto address = endpoint.address().to_string();
    const auto host = endpoint.address().is_v6() ? "[" + address + "]" : address;
    return host + ":" + std::to_string(endpoint.port());
}

unsigned threadCount(const Tollvane::Server::Settings &settings)
{
    if (settings.threads > 0) {
        return static_cast<unsigned>(settings.threads);
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

int serve(const Tollvane::Server::Settings &settings)
{
    using namespace Tollvane::Server;
    EventLog::started(Version);
    const auto startSeconds = Clock::secondsOf(std::chrono::system_clock::now());
    // Error pages, wherever they are made, look like the site's own pages.
    Responses::useErrorLayout(SitePages::error);
    auto limits = settings.limits;
    const auto reserved = DescriptorLimit::BaseReserve + ServerLimits::MaxRefusing
        + (settings.postgresUrl.empty() ? 0 : static_cast<std::size_t>(settings.poolSize));
    const auto fit = DescriptorLimit::fit(limits.maxConnections, reserved);
    if (!fit.warning.empty()) {
        EventLog::warning(fit.warning);
    }
    limits.maxConnections = fit.maxConnections;
    // The database, its journal and the key are for the server's owner only.
    ::umask(OwnerOnlyMask);
    // Nonces are kept as long as a token could still be presented.
    const auto retention = FormToken::Lifetime + FormToken::AllowedSkew * 2;
    SystemClock clock;
    // Before the store: its writer tells the metrics about each batch.
    ServerMetrics metrics(std::string(Version), startSeconds);
    std::unique_ptr<SubmissionStore> engine;
    std::string secret;
    std::optional<DataFolderLock> folderLock;
    if (settings.postgresUrl.empty()) {
        DataFolder::prepare(settings.dataDir);
        // Taken before the key or the database is touched, and held until
        // the process ends.
        folderLock.emplace(settings.dataDir);
        secret = SecretFile::loadOrCreate(settings.dataDir);
        engine = std::make_unique<SqliteStore>(settings.databaseFile, retention);
    } else {
        // Instances sharing the database share its key too, so a form one
        // of them issued is accepted by another.
        auto postgres = std::make_unique<PostgresStore>(
            settings.postgresUrl, static_cast<std::size_t>(settings.poolSize), retention, clock);
        secret = postgres->sharedSecret();
        engine = std::move(postgres);
    }
    SubmissionStore &store = *engine;
    const FormToken tokens(secret, clock);
    RateLimiter limiter(settings.rateLimit);
    IoPool pool(threadCount(settings));
    ResultsCache cache(store);
    // The folder is read before the first request and then on the watcher's
    // own thread: no network thread touches the disk for it.
    DownloadsShelf downloads;
    std::optional<DownloadsWatcher> watcher;
    if (!settings.downloadsDir.empty()) {
        watcher.emplace(settings.downloadsDir, settings.downloadsRescan,
            [&downloads](const std::vector<DownloadFile> &files) { downloads.publish(files); });
    }
    const ClientAddress metricsReaders(settings.metricsReaders);
    RequestHandler handler(
        { store, cache, tokens, limiter, clock, metrics, metricsReaders, downloads });
    store.observeBatches(&metrics);
    HttpServer server(pool, handler, metrics, ClientAddress(settings.trustedProxies), limits);
    const auto endpoint
        = server.listen(boost::asio::ip::make_address(settings.listenAddress), settings.port);
    EventLog::listening(shown(endpoint));
    server.start();
    pool.run();
    // Every submission handed to the store is committed before it closes;
    // then whatever connections are left (after the grace time) are ended.
    store.close();
    server.closeAll();
    pool.drain();
    EventLog::stopped();
    return EXIT_SUCCESS;
}

// A consistent copy of a running (or stopped) server's SQLite database.
int backUp(const Tollvane::Server::Settings &settings)
{
    using namespace Tollvane::Server;
    ::umask(OwnerOnlyMask);
    SqliteBackup::backUp(settings.databaseFile, settings.copyFile);
    std::printf("copied %s to %s; the copy passes its integrity check\n",
        settings.databaseFile.c_str(), settings.copyFile.c_str());
    return EXIT_SUCCESS;
}

// A backup put in place of a stopped server's database: the data folder's
// lock keeps a running server (and a second restore) away.
int restore(const Tollvane::Server::Settings &settings)
{
    using namespace Tollvane::Server;
    ::umask(OwnerOnlyMask);
    DataFolder::prepare(settings.dataDir);
    const DataFolderLock folderLock(settings.dataDir);
    SqliteBackup::restore(settings.copyFile, settings.databaseFile);
    std::printf("restored %s from %s\n", settings.databaseFile.c_str(), settings.copyFile.c_str());
    return EXIT_SUCCESS;
}

std::unique_ptr<Tollvane::Server::SubmissionSource> sourceOf(
    const Tollvane::Server::Settings::Database &database)
{
    using namespace Tollvane::Server;
    if (database.postgresUrl.empty()) {
        return std::make_unique<SqliteSubmissionSource>(database.sqliteFile);
    }
    return std::make_unique<PostgresSubmissionSource>(database.postgresUrl);
}

std::unique_ptr<Tollvane::Server::SubmissionTarget> targetOf(
    const Tollvane::Server::Settings::Database &database)
{
    using namespace Tollvane::Server;
    if (database.postgresUrl.empty()) {
        return std::make_unique<SqliteSubmissionTarget>(database.sqliteFile);
    }
    return std::make_unique<PostgresSubmissionTarget>(database.postgresUrl);
}

// Every submission of one database moved into another that holds none.
int copy(const Tollvane::Server::Settings &settings)
{
    using namespace Tollvane::Server;
    ::umask(OwnerOnlyMask);
    const auto source = sourceOf(settings.copySource);
    const auto target = targetOf(settings.copyTarget);
    const auto summary
        = StoreCopy::copy(*source, *target, [](std::int64_t copied, std::int64_t total) {
              std::fprintf(stderr, "copied %lld of %lld submissions\n",
                  static_cast<long long>(copied), static_cast<long long>(total));
          });
    std::printf("copied %lld submissions (%zu states) from %s to %s; used form nonces were not "
                "copied\n",
        static_cast<long long>(summary.submissions), summary.states,
        settings.copySource.url.c_str(), settings.copyTarget.url.c_str());
    return EXIT_SUCCESS;
}

int run(const Tollvane::Server::Settings &settings)
{
    using Command = Tollvane::Server::Settings::Command;
    switch (settings.command) {
    case Command::Copy:
        return copy(settings);
    case Command::BackUp:
        return backUp(settings);
    case Command::Restore:
        return restore(settings);
    default:
        return serve(settings);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A log reader that went away makes writes to standard error fail (and
    // the lines are lost); it must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    using Tollvane::Server::CommandLine;
    const auto parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc),
        [](const char *name) { return environmentValue(name); });
    if (const auto *help = std::get_if<CommandLine::Help>(&parsed)) {
        std::fputs(help->text.c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (const auto *error = std::get_if<CommandLine::Error>(&parsed)) {
        std::fprintf(stderr, "tollvane-server: %s (see --help)\n", error->message.c_str());
        return EXIT_FAILURE;
    }
    const auto &settings = std::get<Tollvane::Server::Settings>(parsed);
    using Tollvane::Server::EventLog;
    EventLog::useFormat(settings.logFormat);
    try {
        return run(settings);
    } catch (const std::exception &error) {
        EventLog::error(error.what());
        return EXIT_FAILURE;
    }
}
