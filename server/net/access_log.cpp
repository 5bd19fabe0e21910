#include "server/net/access_log.h"

#include "server/log/event_log.h"
#include "server/log/json_line.h"
#include "server/text/html.h"
#include "server/text/time_format.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Tollvane::Server {

namespace {
// Lines gathered beyond this are written at once, busy or not.
constexpr std::size_t FlushAbove = 16 * 1024;
constexpr std::int64_t MicrosecondsPerTenth = 100;
constexpr std::int64_t HalfTenth = MicrosecondsPerTenth / 2;
constexpr std::int64_t TenthsPerMillisecond = 10;

// The calling thread's gathered lines, written when the thread ends too.
struct PendingLines
{
    std::string text;
    // The last second written and its text: lines of the same second share
    // one formatting (which takes the C library's time-zone lock).
    std::int64_t second = -1;
    std::string secondText;
    ~PendingLines() { writeOut(); }
    void writeOut()
    {
        if (!text.empty()) {
            std::fwrite(text.data(), 1, text.size(), stderr);
            text.clear();
        }
    }
};

thread_local PendingLines pending;

// What a client sent, for inside the line's quotes: printable, with each
// quote and backslash escaped by a backslash, so that the quotes always end
// where the line's do.
void appendQuoted(std::string &text, std::string_view part)
{
    const auto printable = Html::printable(part);
    for (const char c : printable) {
        if (c == '"' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
}

// The target as the log shows it: at most MaxTargetShown bytes, then "...".
std::string shownTarget(std::string_view target)
{
    auto shown = Html::printable(target.substr(0, AccessLog::MaxTargetShown));
    if (target.size() > AccessLog::MaxTargetShown) {
        shown += "...";
    }
    return shown;
}

void appendText(std::string &text, std::string_view method, std::string_view target,
    unsigned status, std::size_t bytes, std::int64_t tenths)
{
    text += " \"";
    appendQuoted(text, method);
    text += ' ';
    appendQuoted(text, shownTarget(target));
    text += "\" ";
    text += std::to_string(status);
    text += ' ';
    text += std::to_string(bytes);
    text += ' ';
    text += std::to_string(tenths / TenthsPerMillisecond);
    text += '.';
    text += static_cast<char>('0' + tenths % TenthsPerMillisecond);
    text += "ms\n";
}

void appendJson(std::string &text, const std::string &time, std::string_view method,
    std::string_view target, Route route, unsigned status, std::size_t bytes, std::int64_t tenths)
{
    JsonLine()
        .text("time", time)
        .text("level", "info")
        .text("event", "request")
        .text("method", Html::printable(method))
        .text("target", shownTarget(target))
        .text("route", Routes::name(route))
        .number("status", status)
        .number("bytes", static_cast<std::int64_t>(bytes))
        .decimal("duration_ms", tenths / TenthsPerMillisecond,
            static_cast<unsigned>(tenths % TenthsPerMillisecond), 1)
        .appendTo(text);
}
} // namespace

void AccessLog::write(std::string_view method, std::string_view target, Route route,
    unsigned status, std::size_t bytes, std::chrono::steady_clock::duration took)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Tenths of a millisecond, rounded, written without printf's floating point.
    const auto tenths
        = (std::chrono::duration_cast<std::chrono::microseconds>(took).count() + HalfTenth)
        / MicrosecondsPerTenth;
    auto &text = pending.text;
    if (now != pending.second) {
        pending.second = now;
        pending.secondText = TimeFormat::iso(now);
    }
    if (EventLog::format() == LogFormat::Json) {
        appendJson(text, pending.secondText, method, target, route, status, bytes, tenths);
    } else {
        text += pending.secondText;
        appendText(text, method, target, status, bytes, tenths);
    }
    if (pending.text.size() > FlushAbove) {
        pending.writeOut();
    }
}

void AccessLog::flush()
{
    pending.writeOut();
}

} // namespace Tollvane::Server
