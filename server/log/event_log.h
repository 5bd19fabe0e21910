#pragma once

#include "server/log/log_format.h"

#include <string_view>

namespace Tollvane::Server {

// The server's own events on standard error, in the same stream as the
// access log: starting, listening, stopping, warnings and errors. In the
// text format each is the line the server has always written ("listening on
// ...", "tollvane-server: ..."; starting writes none); in JSON, one object a
// line with its time, level and event. Each line is written with one call,
// so lines from several threads never mix.
class EventLog
{
public:
    // Chosen once, before any thread that logs is started.
    static void useFormat(LogFormat format);
    static LogFormat format();

    static void started(std::string_view version);
    static void listening(std::string_view address);
    static void stopped();
    // Something worth knowing that changes nothing (a SIGHUP, say).
    static void notice(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
};

} // namespace Tollvane::Server
