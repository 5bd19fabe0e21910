/*
 * Writes the server's lifecycle events and messages to standard error, either as plain lines or as
 * JSON objects, according to a file-scope format set by useFormat. Each line is built whole and
 * handed to put, which writes it with a single fwrite. JSON lines begin with time, level and event
 * from eventLine; text lines go out bare or after Prefix.
 */
#include "server/log/event_log.h"

#include "server/log/json_line.h"
#include "server/text/time_format.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace Tollvane::Server {

namespace {
constexpr std::string_view Prefix = "tollvane-server: ";

// A plain global, not atomic: it is set before any logging thread starts, so later reads need no
// synchronisation.
LogFormat chosenFormat = LogFormat::Text;

void put(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
}

JsonLine eventLine(std::string_view level, std::string_view event)
{
    // Whole seconds since 1970, formatted by TimeFormat::iso.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    JsonLine line;
    line.text("time", TimeFormat::iso(now)).text("level", level).text("event", event);
    return line;
}

void message(std::string_view level, std::string_view event, std::string_view text)
{
    if (chosenFormat == LogFormat::Json) {
        put(eventLine(level, event).text("message", text).line());
    } else {
        // The text form drops the level and event, keeping only the prefixed message.
        put(std::string(Prefix) + std::string(text) + "\n");
    }
}
} // namespace

void EventLog::useFormat(LogFormat format)
{
    chosenFormat = format;
}

LogFormat EventLog::format()
{
    return chosenFormat;
}

void EventLog::started(std::string_view version)
{
    // In the text format starting writes nothing at all.
    if (chosenFormat == LogFormat::Json) {
        put(eventLine("info", "start")
                .text("version", version)
                .number("pid", static_cast<std::int64_t>(::getpid()))
                .line());
    }
}

void EventLog::listening(std::string_view address)
{
    if (chosenFormat == LogFormat::Json) {
        put(eventLine("info", "listening").text("address", address).line());
    } else {
        // Unlike message(), the text line carries no prefix.
        put("listening on " + std::string(address) + "\n");
    }
}

void EventLog::stopped()
{
    put(chosenFormat == LogFormat::Json ? eventLine("info", "stop").line()
                                        : std::string("stopped\n"));
}

void EventLog::notice(std::string_view text)
{
    message("info", "notice", text);
}

void EventLog::warning(std::string_view text)
{
    // In text a warning is the same prefixed line as a notice; only the JSON level tells them
    // apart.
    message("warning", "warning", text);
}

void EventLog::error(std::string_view text)
{
    message("error", "error", text);
}

} // namespace Tollvane::Server
