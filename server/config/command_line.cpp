/*
 * Parses the server's arguments into Settings. An optional first word picks the backup, restore or
 * copy command. Each option, given as --name value or --name=value, goes to a small reader that
 * either fills Settings or returns a one-line message. The first message ends parsing as an Error,
 * and --help or -h ends it as Help. After the loop, the data folder, the metrics readers and the
 * SQLite file fall back to defaults, and checkCopy judges the command's own needs.
 */
#include "server/config/command_line.h"

#include "server/http/client_address.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <limits>
#include <optional>

namespace Tollvane::Server {

namespace {
// DataFolderName is joined under XDG_DATA_HOME, or under HOME/.local/share, by defaultDataDir.
constexpr std::string_view SqlitePrefix = "sqlite:";
constexpr std::string_view DatabaseFileName = "tollvane.sqlite";
constexpr std::string_view DataFolderName = "tollvane-server";
// These are the upper bounds passed to number, and each also appears in its option's error text.
constexpr int MaxRateLimit = 1'000'000;
constexpr int MaxTimeoutSeconds = 3600;
constexpr int MaxConnections = 100'000;
constexpr int MaxPoolSize = 64;
constexpr int MaxThreads = 256;
constexpr std::string_view BackUpCommand = "backup";
constexpr std::string_view RestoreCommand = "restore";
constexpr std::string_view CopyCommand = "copy";
constexpr int MaxRescanSeconds = 86'400;

// Accepts only text that is wholly a decimal int within [lowest, highest], both ends included.
// from_chars takes no leading space or plus sign, so "+5", " 5", "5s", the empty string and values
// beyond int all give nullopt.
std::optional<int> number(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest
        || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool isAddress(const std::string &text)
{
    // The error_code overload reports a bad address instead of throwing, and the parsed address
    // itself is discarded.
    boost::system::error_code error;
    boost::asio::ip::make_address(text, error);
    return !error;
}

// "ADDRESS:PORT", the address possibly in [brackets] for IPv6.
std::optional<std::string> readListen(std::string_view text, Settings &settings)
{
    // The last colon splits off the port, so IPv6 colons stay in the address. "[::1]:8375" gives
    // "[::1]" and 8375 before the brackets are stripped, and "::1:8375" also gives "::1" and 8375.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return "--listen wants ADDRESS:PORT, like 127.0.0.1:8375";
    }
    auto address = std::string(text.substr(0, colon));
    // Brackets are stripped only as a pair; a lone '[' stays and then fails isAddress.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
    }
    // The port is parsed before the address is checked, but a bad address is reported first, and
    // settings is left untouched unless both are valid.
    const auto port = number(text.substr(colon + 1), 0, std::numeric_limits<std::uint16_t>::max());
    if (!isAddress(address)) {
        return "--listen: \"" + address + "\" is not an IP address";
    }
    if (!port) {
        return "--listen: the port must be a number from 0 to 65535";
    }
    settings.listenAddress = address;
    settings.port = static_cast<std::uint16_t>(*port);
    return std::nullopt;
}

// Reads sqlite:PATH or a postgresql:// URL into database; false for
// anything else.
bool readUrl(std::string_view url, Settings::Database &database)
{
    // url is stored even for an unrecognized form; beyond it, only the field matching the form is
    // written.
    database.url = std::string(url);
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        database.postgresUrl = std::string(url);
        return true;
    }
    // A bare "sqlite:" with no path falls through to false.
    if (url.starts_with(SqlitePrefix) && url.size() > SqlitePrefix.size()) {
        database.sqliteFile = std::string(url.substr(SqlitePrefix.size()));
        return true;
    }
    return false;
}

// This text is shared by the messages for --database and for copy's --from and --to.
constexpr std::string_view UrlForms
    = "sqlite:PATH (a file) or postgresql://USER@HOST:PORT/DATABASE";

std::optional<std::string> readDatabase(std::string_view url, Settings &settings)
{
    // A fresh Database is used, so only this URL's fields are copied out.
    Settings::Database database;
    if (readUrl(url, database)) {
        // postgresUrl is overwritten each time, so a later sqlite: URL clears an earlier
        // PostgreSQL one. databaseFile changes only for a sqlite: URL; otherwise it keeps an
        // earlier path or gets the default set at the end of parse.
        settings.postgresUrl = database.postgresUrl;
        if (!database.sqliteFile.empty()) {
            settings.databaseFile = database.sqliteFile;
        }
        return std::nullopt;
    }
    // An empty value is accepted and changes nothing, which leaves the data folder's database in
    // use.
    if (url.empty()) {
        return std::nullopt;
    }
    return "--database wants " + std::string(UrlForms)
        + ", or nothing for the data folder's database";
}

// copy's --from and --to.
std::optional<std::string> readCopyDatabase(
    const std::string &name, std::string_view url, Settings &settings)
{
    // Only --from and --to reach here, so any name but --from selects the target.
    auto &database = name == "--from" ? settings.copySource : settings.copyTarget;
    if (!readUrl(url, database)) {
        return name + " wants " + std::string(UrlForms);
    }
    return std::nullopt;
}

std::optional<std::string> readLogFormat(std::string_view format, Settings &settings)
{
    // The match is exact and case-sensitive, so "JSON" is refused.
    if (format == "text") {
        settings.logFormat = LogFormat::Text;
    } else if (format == "json") {
        settings.logFormat = LogFormat::Json;
    } else {
        return "--log-format wants text or json";
    }
    return std::nullopt;
}

// A backup or a restore names its file and works on SQLite alone.
std::optional<std::string> checkCopy(const Settings &settings)
{
    // Serve has nothing to check here.
    if (settings.command == Settings::Command::Serve) {
        return std::nullopt;
    }
    if (settings.command == Settings::Command::Copy) {
        if (settings.copySource.url.empty() || settings.copyTarget.url.empty()) {
            return "copy needs --from URL and --to URL";
        }
        // The two URLs are compared as text.
        if (settings.copySource.url == settings.copyTarget.url) {
            return "copy needs two different databases";
        }
        return std::nullopt;
    }
    // From here the command is BackUp or Restore, the two that share copyFile, and the message
    // names the option each one takes.
    const bool backUp = settings.command == Settings::Command::BackUp;
    if (settings.copyFile.empty()) {
        return backUp ? "backup needs --to FILE" : "restore needs --from FILE";
    }
    // postgresUrl is set only by --database, so choosing PostgreSQL that way refuses both
    // commands.
    if (!settings.postgresUrl.empty()) {
        return "backup and restore copy a SQLite database; for PostgreSQL use pg_dump and "
               "pg_restore";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultDataDir(CommandLine::Environment environment)
{
    // An empty or relative value fails is_absolute and falls through. XDG_DATA_HOME=/srv/data
    // gives /srv/data/tollvane-server; otherwise HOME=/home/u gives
    // /home/u/.local/share/tollvane-server.
    const std::filesystem::path xdg = environment("XDG_DATA_HOME");
    if (xdg.is_absolute()) {
        return xdg / DataFolderName;
    }
    const std::filesystem::path home = environment("HOME");
    if (home.is_absolute()) {
        return home / ".local" / "share" / DataFolderName;
    }
    // When neither variable is usable, parse turns this into an Error unless --data-dir was given.
    return std::nullopt;
}
} // namespace

std::string CommandLine::usage()
{
    // This is plain text, which parse returns as Help on --help or -h.
    return "Usage: tollvane-server [OPTION]...\n"
           "       tollvane-server backup --to FILE [--data-dir DIR | --database sqlite:PATH]\n"
           "       tollvane-server restore --from FILE [--data-dir DIR | --database sqlite:PATH]\n"
           "       tollvane-server copy --from URL --to URL\n"
           "Takes Tollvane's gas price submissions and shows the results over HTTP.\n"
           "\n"
           "backup copies the SQLite database, while the server runs (it is not paused),\n"
           "into FILE as it stood at one moment and checks the copy's integrity. restore\n"
           "puts such a copy in place of the database of a stopped server (it refuses while\n"
           "a server holds the data folder, and refuses a file that is not a Tollvane\n"
           "database of a schema it knows). For PostgreSQL use pg_dump and pg_restore.\n"
           "\n"
           "copy moves every submission from one database to another, each URL as\n"
           "--database takes it (sqlite:PATH or postgresql://...): SQLite to PostgreSQL or\n"
           "back. The source is only read (in one consistent view; a server may run on\n"
           "it). The target is migrated, then filled in one transaction, its price and\n"
           "weekly counts made anew from the copied rows and checked against them before\n"
           "it commits; a target that already holds submissions is refused, unchanged.\n"
           "Stop any server on a SQLite target. Used form nonces are not copied: forms\n"
           "handed out before the move are refused after it, as if they had run out.\n"
           "\n"
           "  --listen ADDRESS:PORT    where to listen (default 127.0.0.1:8375; port 0 picks a\n"
           "                           free port, printed as \"listening on ADDRESS:PORT\")\n"
           "  --data-dir DIR           the data folder: database and secret key (default\n"
           "                           $XDG_DATA_HOME/tollvane-server, or\n"
           "                           ~/.local/share/tollvane-server)\n"
           "  --database URL           sqlite:PATH, postgresql://USER@HOST:PORT/DATABASE (parts\n"
           "                           left out come from the PG* environment variables;\n"
           "                           several instances may share one database), or leave\n"
           "                           out for the data folder's tollvane.sqlite\n"
           "  --pool-size N            connections to PostgreSQL (default 4)\n"
           "  --rate-limit N           submissions a client may make per minute (default 10;\n"
           "                           0 for no limit)\n"
           "  --trusted-proxy ADDRESS[/BITS]\n"
           "                           a reverse proxy, or a network of them (10.0.0.0/8),\n"
           "                           whose X-Forwarded-For is believed (repeatable)\n"
           "  --timeout SECONDS        time a connection has for each request (default 10)\n"
           "  --header-timeout SECONDS time a connection has for a request's line and\n"
           "                           headers (default 5; at most --timeout)\n"
           "  --max-connections N      open connections at most (default 256); over it, an\n"
           "                           idle kept-alive connection is closed to make room,\n"
           "                           or the new one is answered 503 with Retry-After\n"
           "  --max-client-connections N\n"
           "                           open connections from one address (IPv6: one /64)\n"
           "                           at most (default 32; not counted for a trusted\n"
           "                           proxy); more are answered 503 with Retry-After\n"
           "  --threads N              threads answering requests (default: one per\n"
           "                           processor core)\n"
           "  --metrics-allow ADDRESS[/BITS]\n"
           "                           an address, or a network, that may read /metrics,\n"
           "                           the server's metrics in Prometheus' text format\n"
           "                           (repeatable; default the loopback, 127.0.0.0/8 and\n"
           "                           ::1); to everyone else /metrics answers 404\n"
           "  --log-format FORMAT      text (default): the access log and events as plain\n"
           "                           lines; json: one JSON object a line, each with its\n"
           "                           time, level and event (\"request\", \"start\",\n"
           "                           \"listening\", \"stop\", \"notice\", \"warning\",\n"
           "                           \"error\"); both on standard error\n"
           "  --downloads DIR          a folder of Debian packages (*.deb) the website page\n"
           "                           offers for download, read at start and again every\n"
           "                           --downloads-rescan seconds (copy a package in under\n"
           "                           another name and rename it when it is whole)\n"
           "  --downloads-rescan SECONDS\n"
           "                           how often the downloads folder is read (default 60)\n"
           "  --help                   show this help and exit\n";
}

// Parsing returns at the first problem, so at most one message is reported, and Settings comes
// back only when every option and the final checks pass.
std::variant<Settings, CommandLine::Help, CommandLine::Error> CommandLine::parse(
    const std::vector<std::string> &arguments, Environment environment)
{
    Settings settings;
    std::size_t first = 0;
    // The command word counts only as the very first argument; anywhere else it is an unknown
    // option. Without it, the command keeps Settings' default.
    if (!arguments.empty() && arguments.front() == BackUpCommand) {
        settings.command = Settings::Command::BackUp;
        first = 1;
    } else if (!arguments.empty() && arguments.front() == RestoreCommand) {
        settings.command = Settings::Command::Restore;
        first = 1;
    } else if (!arguments.empty() && arguments.front() == CopyCommand) {
        settings.command = Settings::Command::Copy;
        first = 1;
    }
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only long options are split at their first '='. "--rate-limit=5" gives name
        // "--rate-limit" and value "5", and "--data-dir=" gives a present but empty value that the
        // reader then rejects.
        if (const auto equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Help takes precedence over any later argument, but an error in an earlier argument has
        // already returned.
        if (name == "--help" || name == "-h") {
            return Help { usage() };
        }
        // --to and --from are known only under the command that uses them, so "restore --to FILE",
        // or --from without a command, fails as an unknown option.
        const bool known = name == "--listen" || name == "--data-dir" || name == "--database"
            || name == "--rate-limit" || name == "--trusted-proxy" || name == "--timeout"
            || name == "--max-connections" || name == "--pool-size" || name == "--threads"
            || name == "--header-timeout" || name == "--max-client-connections"
            || name == "--log-format" || name == "--metrics-allow" || name == "--downloads"
            || name == "--downloads-rescan"
            || (name == "--to" && settings.command == Settings::Command::BackUp)
            || (name == "--from" && settings.command == Settings::Command::Restore)
            || ((name == "--from" || name == "--to")
                && settings.command == Settings::Command::Copy);
        if (!known) {
            return Error { "unknown option \"" + name + "\"" };
        }
        // Without '=', the next argument is taken as the value whatever it looks like, so
        // "--listen --data-dir" takes "--data-dir" as the address.
        if (!value) {
            if (i + 1 == arguments.size()) {
                return Error { name + " needs a value" };
            }
            value = arguments[++i];
        }
        std::optional<std::string> problem;
        if (name == "--listen") {
            problem = readListen(*value, settings);
        } else if (name == "--data-dir") {
            // An empty folder name is refused; otherwise the last --data-dir given wins.
            if (value->empty()) {
                problem = "--data-dir needs a folder";
            }
            settings.dataDir = *value;
        } else if (name == "--database") {
            problem = readDatabase(*value, settings);
        } else if (name == "--rate-limit") {
            const auto limit = number(*value, 0, MaxRateLimit);
            problem = limit ? std::nullopt
                            : std::optional<std::string>("--rate-limit wants a number from 0 to "
                                + std::to_string(MaxRateLimit));
            // value_or only keeps the field typed. When limit is empty, problem is set and the
            // Error returns before settings is used; the branches below work the same way.
            settings.rateLimit = limit.value_or(0);
        } else if (name == "--trusted-proxy") {
            if (!ClientAddress::isNetwork(*value)) {
                problem = "--trusted-proxy: \"" + *value
                    + "\" is not an IP address or ADDRESS/BITS network";
            }
            // The option is repeatable: each occurrence is appended, and any bad one ends parsing.
            settings.trustedProxies.push_back(*value);
        } else if (name == "--timeout") {
            const auto seconds = number(*value, 1, MaxTimeoutSeconds);
            problem = seconds ? std::nullopt
                              : std::optional<std::string>("--timeout wants seconds from 1 to "
                                  + std::to_string(MaxTimeoutSeconds));
            settings.limits.requestTimeout = std::chrono::seconds(seconds.value_or(1));
        } else if (name == "--header-timeout") {
            const auto seconds = number(*value, 1, MaxTimeoutSeconds);
            problem = seconds
                ? std::nullopt
                : std::optional<std::string>("--header-timeout wants seconds from 1 to "
                    + std::to_string(MaxTimeoutSeconds));
            settings.limits.headerTimeout = std::chrono::seconds(seconds.value_or(1));
        } else if (name == "--max-client-connections") {
            const auto count = number(*value, 1, MaxConnections);
            problem = count
                ? std::nullopt
                : std::optional<std::string>("--max-client-connections wants a number from 1 to "
                    + std::to_string(MaxConnections));
            // count.value_or(1) is a positive int, so the size_t cast cannot wrap.
            settings.limits.maxClientConnections = static_cast<std::size_t>(count.value_or(1));
        } else if (name == "--downloads") {
            if (value->empty()) {
                problem = "--downloads needs a folder";
            }
            settings.downloadsDir = *value;
        } else if (name == "--downloads-rescan") {
            const auto seconds = number(*value, 1, MaxRescanSeconds);
            problem = seconds
                ? std::nullopt
                : std::optional<std::string>("--downloads-rescan wants seconds from 1 to "
                    + std::to_string(MaxRescanSeconds));
            settings.downloadsRescan = std::chrono::seconds(seconds.value_or(1));
        } else if (name == "--pool-size") {
            const auto size = number(*value, 1, MaxPoolSize);
            problem = size ? std::nullopt
                           : std::optional<std::string>("--pool-size wants a number from 1 to "
                               + std::to_string(MaxPoolSize));
            settings.poolSize = size.value_or(1);
        } else if ((name == "--to" || name == "--from")
            && settings.command == Settings::Command::Copy) {
            // Under copy, --to and --from are database URLs. Under backup or restore, the one
            // option admitted names copyFile, and a repeat overwrites it.
            problem = readCopyDatabase(name, *value, settings);
        } else if (name == "--to" || name == "--from") {
            if (value->empty()) {
                problem = name + " needs a file";
            }
            settings.copyFile = *value;
        } else if (name == "--metrics-allow") {
            if (!ClientAddress::isNetwork(*value)) {
                problem = "--metrics-allow: \"" + *value
                    + "\" is not an IP address or ADDRESS/BITS network";
            }
            settings.metricsReaders.push_back(*value);
        } else if (name == "--log-format") {
            problem = readLogFormat(*value, settings);
        } else if (name == "--threads") {
            const auto threads = number(*value, 1, MaxThreads);
            problem = threads ? std::nullopt
                              : std::optional<std::string>("--threads wants a number from 1 to "
                                  + std::to_string(MaxThreads));
            settings.threads = threads.value_or(1);
        } else {
            const auto count = number(*value, 1, MaxConnections);
            problem = count
                ? std::nullopt
                : std::optional<std::string>(
                    "--max-connections wants a number from 1 to " + std::to_string(MaxConnections));
            settings.limits.maxConnections = static_cast<std::size_t>(count.value_or(1));
        }
        if (problem) {
            return Error { *problem };
        }
    }
    // Defaults are filled after the loop so that option order does not matter. dataDir comes first
    // because the databaseFile default is built from it.
    if (settings.dataDir.empty()) {
        const auto folder = defaultDataDir(environment);
        if (!folder) {
            return Error { "no data folder: set --data-dir, XDG_DATA_HOME or HOME" };
        }
        settings.dataDir = *folder;
    }
    // This check runs after all options, so --from, --to and --database may come in any order
    // before the command's needs are judged.
    if (const auto problem = checkCopy(settings)) {
        return Error { *problem };
    }
    // Readers that were given replace the loopback default rather than add to it.
    if (settings.metricsReaders.empty()) {
        settings.metricsReaders = { Settings::LoopbackV4, Settings::LoopbackV6 };
    }
    // This is set even when --database chose PostgreSQL. With --data-dir /d and no sqlite: URL, it
    // is /d/tollvane.sqlite.
    if (settings.databaseFile.empty()) {
        settings.databaseFile = settings.dataDir / DatabaseFileName;
    }
    return settings;
}

} // namespace Tollvane::Server
