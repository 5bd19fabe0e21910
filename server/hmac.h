#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Keyed hashing and randomness from OpenSSL's libcrypto.
namespace Tollvane::Server::Crypto {

// HMAC-SHA256 of message under key, as 32 raw bytes.
std::string hmacSha256(std::string_view key, std::string_view message);
// Lower-case hexadecimal of raw bytes.
std::string toHex(std::string_view bytes);
// Compares in a time that does not depend on where the texts differ.
bool constantTimeEqual(std::string_view a, std::string_view b);
// Bytes from the operating system's random source; throws when it fails.
std::string randomBytes(std::size_t count);

} // namespace Tollvane::Server::Crypto
