#pragma once

#include "server/crypto/hmac.h"

#include <filesystem>
#include <string>

namespace Tollvane::Server {

// The server's secret key, made on first start and kept in the data folder
// readable by its owner only. Its bytes are never printed.
class SecretFile
{
public:
    static constexpr std::size_t KeySize = Crypto::SecretKeyBytes;
    static constexpr const char *FileName = "secret.key";

    // Reads the key from dataDir, creating it first if there is none; throws
    // std::runtime_error with a one-line reason when that fails.
    static std::string loadOrCreate(const std::filesystem::path &dataDir);
};

} // namespace Tollvane::Server
