#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Hexadecimal, comparison and randomness from OpenSSL's libcrypto (keyed
// hashing: HmacKey).
namespace Tollvane::Server::Crypto {

// How many random bytes the server's secret key has, wherever it is kept.
inline constexpr std::size_t SecretKeyBytes = 32;

// Lower-case hexadecimal of raw bytes.
std::string toHex(std::string_view bytes);
// The SHA-256 digest of bytes (raw, 32 bytes).
std::string sha256(std::string_view bytes);

// Compares in a time that does not depend on where the texts differ.
bool constantTimeEqual(std::string_view a, std::string_view b);
// Bytes from OpenSSL's random generator (seeded by the operating system),
// drawn from a reserve each thread fills in large pieces; throws when the
// generator fails.
std::string randomBytes(std::size_t count);

} // namespace Tollvane::Server::Crypto
