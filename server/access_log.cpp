/*
 * Writes one access-log line: the wall-clock time in whole seconds, the method and target passed
 * through Html::printable, the status, the byte count, and the duration in milliseconds to one
 * decimal.
 */
#include "server/access_log.h"

#include "server/html.h"
#include "server/time_format.h"

#include <cstdio>

namespace Tollvane::Server {

void AccessLog::write(std::string_view method, std::string_view target, unsigned status,
    std::size_t bytes, std::chrono::steady_clock::duration took)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // A target longer than MaxTargetShown is cut and marked "...": a 250-character target shows
    // its first 200.
    const auto shown = Html::printable(target.substr(0, MaxTargetShown));
    const auto method_ = Html::printable(method);
    const double milliseconds = std::chrono::duration<double, std::milli>(took).count();
    std::fprintf(stderr, "%s \"%s %s%s\" %u %zu %.1fms\n", TimeFormat::iso(now).c_str(),
        method_.c_str(), shown.c_str(), target.size() > MaxTargetShown ? "..." : "", status, bytes,
        milliseconds);
}

} // namespace Tollvane::Server
