/*
 * Finds built-in files by name with a linear search over all(). It also builds each file's served
 * path by placing its hash between the stem and the extension.
 */
#include "server/embedded/embedded_files.h"

#include <algorithm>

namespace Tollvane::Server {

const EmbeddedFile *EmbeddedFiles::find(std::string_view name)
{
    const auto files = all();
    const auto found = std::find_if(
        files.begin(), files.end(), [name](const EmbeddedFile &file) { return file.name == name; });
    return found == files.end() ? nullptr : &*found;
}

std::string EmbeddedFiles::address(const EmbeddedFile &file)
{
    const auto dot = file.name.rfind('.');
    const auto stem = file.name.substr(0, dot);
    // Example: "main-intro.png" with hash h becomes "/static/main-intro.h.png", and a name with no
    // dot becomes "/static/NAME.h".
    const auto extension
        = dot == std::string_view::npos ? std::string_view() : file.name.substr(dot);
    std::string path(Prefix);
    path.append(stem).append(".").append(file.hash).append(extension);
    return path;
}

} // namespace Tollvane::Server
