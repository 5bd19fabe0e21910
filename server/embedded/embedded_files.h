#pragma once

#include "server/embedded/embedded_file.h"

#include <span>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// The pictures built into the server (the program's screenshots), and the
// addresses they are served at: /static/NAME.HASH.EXT.
class EmbeddedFiles
{
public:
    static constexpr std::string_view Prefix = "/static/";

    // Every built-in file (generated at build time from docs/screenshots/).
    static std::span<const EmbeddedFile> all();
    // The file of that name ("main-intro.png"), or null.
    static const EmbeddedFile *find(std::string_view name);
    // Where file is served: its name with its hash before the extension.
    static std::string address(const EmbeddedFile &file);
};

} // namespace Tollvane::Server
