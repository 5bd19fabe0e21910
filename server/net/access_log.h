#pragma once

#include "server/web/route.h"

#include <chrono>
#include <string_view>

namespace Tollvane::Server {

// One line per answered request on standard error: time, method, target,
// status, body bytes and how long the answer took. No client address. In
// the text format the method and target are quoted, with " and \ in them
// escaped by a \; in JSON (see EventLog) the route is named too. Each
// thread gathers its lines and writes them at once when it flushes (a
// network thread whenever it has nothing ready to run), when it has gathered
// many, or when it ends.
class AccessLog
{
public:
    static constexpr std::size_t MaxTargetShown = 200;
    static void write(std::string_view method, std::string_view target, Route route,
        unsigned status, std::size_t bytes, std::chrono::steady_clock::duration took);
    // Writes the calling thread's gathered lines.
    static void flush();
};

} // namespace Tollvane::Server
