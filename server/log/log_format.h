#pragma once

namespace Tollvane::Server {

// How the server writes its log lines on standard error: as plain lines
// for a person, or as one JSON object a line for a log collector.
enum class LogFormat { Text, Json };

} // namespace Tollvane::Server
