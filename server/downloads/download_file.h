#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tollvane::Server {

// One package in the downloads folder as it was read: its file name, the
// version its name gives, its SHA-256 in hexadecimal and its bytes.
struct DownloadFile
{
    std::string name;
    std::string version;
    std::string sha256;
    std::shared_ptr<const std::string> bytes;
    // When the file last changed (nanoseconds of the file system's clock),
    // to know on a rescan whether it must be read again.
    std::int64_t modified = 0;

    std::uint64_t size() const { return bytes ? bytes->size() : 0; }
};

} // namespace Tollvane::Server
