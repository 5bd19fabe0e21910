#pragma once

#include <cstdint>
#include <string>

// How the server writes a file's size for people.
namespace Tollvane::Server::Bytes {

// "812 bytes", "40.1 KB", "3.2 MB" (powers of 1000, one decimal).
std::string shown(std::uint64_t bytes);

} // namespace Tollvane::Server::Bytes
