/*
 * Hexadecimal encoding, SHA-256 digests, equal-time comparison and random bytes, built on OpenSSL.
 * randomBytes keeps a reserve of generator output for each thread and hands out slices of it,
 * wiping each slice once it is copied. Requests larger than half the reserve bypass it. Each
 * failing OpenSSL call is turned into std::runtime_error.
 */
#include "server/crypto/hmac.h"

#include <array>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace Tollvane::Server::Crypto {

namespace {
constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr unsigned HighNibbleShift = 4;
constexpr unsigned NibbleMask = 0x0f;
constexpr std::size_t RandomReserveBytes = 4096;

void fill(unsigned char *out, std::size_t count)
{
    if (RAND_bytes(out, static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random source failed");
    }
}
} // namespace

std::string toHex(std::string_view bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Example: byte 0xa7 gives index 0xa and then 0x7, so "a7".
        hex.push_back(HexDigits[value >> HighNibbleShift]);
        hex.push_back(HexDigits[value & NibbleMask]);
    }
    return hex;
}

std::string sha256(std::string_view bytes)
{
    // Sized for the largest digest OpenSSL can produce, then cut to the length it reports, which
    // is 32 for SHA-256.
    std::string digest(EVP_MAX_MD_SIZE, '\0');
    unsigned length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char *>(digest.data()),
            &length, EVP_sha256(), nullptr)
        != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    digest.resize(length);
    return digest;
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // Texts of different length are unequal at once; only the contents of equal-length texts are
    // compared in constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomBytes(std::size_t count)
{
    // Each thread draws from a reserve filled in large pieces: asking the
    // generator for every nonce costs a system call (its check for a fork)
    // and a lock each time.
    thread_local std::array<unsigned char, RandomReserveBytes> reserve {};
    // Starts at the reserve's size, so the first call on each thread fills the reserve.
    thread_local std::size_t used = RandomReserveBytes;
    std::string bytes(count, '\0');
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    // A request over 2048 bytes goes straight to the generator, so a refill never has to serve a
    // request the reserve could not hold.
    if (count > RandomReserveBytes / 2) {
        fill(out, count);
        return bytes;
    }
    // Example: with 4080 bytes used, a request for 32 finds only 16 left. The whole reserve is
    // refilled, those 16 are overwritten, and used restarts at 0.
    if (RandomReserveBytes - used < count) {
        fill(reserve.data(), RandomReserveBytes);
        used = 0;
    }
    std::memcpy(out, reserve.data() + used, count);
    // Bytes handed out are not kept.
    OPENSSL_cleanse(reserve.data() + used, count);
    used += count;
    return bytes;
}

} // namespace Tollvane::Server::Crypto
