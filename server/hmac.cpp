/*
 * Free functions over OpenSSL for one-shot HMAC-SHA256, lower-case hexadecimal, equal-time
 * comparison and random bytes. Each hmacSha256 call sets up the algorithm and processes the key
 * again. randomBytes asks the generator on every call. Failures throw std::runtime_error.
 */
#include "server/hmac.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace Tollvane::Server::Crypto {

namespace {
constexpr std::size_t Sha256Size = 32;
constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr unsigned HighNibbleShift = 4;
constexpr unsigned NibbleMask = 0x0f;
} // namespace

std::string hmacSha256(std::string_view key, std::string_view message)
{
    std::array<unsigned char, Sha256Size> digest {};
    unsigned int length = 0;
    // HMAC returns null on failure, and its output is also checked to be exactly 32 bytes.
    const auto *result = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
        reinterpret_cast<const unsigned char *>(message.data()), message.size(), digest.data(),
        &length);
    if (result == nullptr || length != Sha256Size) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return std::string(reinterpret_cast<const char *>(digest.data()), length);
}

std::string toHex(std::string_view bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex.push_back(HexDigits[value >> HighNibbleShift]);
        hex.push_back(HexDigits[value & NibbleMask]);
    }
    return hex;
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // Different lengths return false before any bytes are compared.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // count is cast to int, the type RAND_bytes takes.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random source failed");
    }
    return bytes;
}

} // namespace Tollvane::Server::Crypto
