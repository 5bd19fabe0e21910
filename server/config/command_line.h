#pragma once

#include "server/config/settings.h"

#include <string>
#include <variant>
#include <vector>

namespace Tollvane::Server {

// Reads the server's command line and environment into Settings.
class CommandLine
{
public:
    struct Help
    {
        std::string text;
    };
    struct Error
    {
        std::string message;
    };
    using Environment = std::string (*)(const char *name);

    static std::variant<Settings, Help, Error> parse(
        const std::vector<std::string> &arguments, Environment environment);
    static std::string usage();
};

} // namespace Tollvane::Server
