/*
 * Wraps an OpenSSL HMAC context that the constructor keys once with SHA-256. mac duplicates that
 * keyed context for each message, so calls never change the shared context and the key is not
 * processed again. Any OpenSSL failure throws std::runtime_error.
 */
#include "server/crypto/hmac_key.h"

#include <array>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <stdexcept>

namespace Tollvane::Server::Crypto {

namespace {
constexpr std::size_t Sha256Size = 32;
constexpr char Digest[] = "SHA256";

[[noreturn]] void fail()
{
    throw std::runtime_error("HMAC-SHA256 failed");
}
} // namespace

HmacKey::HmacKey(std::string_view key)
{
    // The algorithm handle is only needed to make the context and is freed when the constructor
    // returns.
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> algorithm(
        EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free);
    if (!algorithm) {
        fail();
    }
    m_keyed = EVP_MAC_CTX_new(algorithm.get());
    std::array<OSSL_PARAM, 2> parameters { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST,
                                               const_cast<char *>(Digest), 0),
        OSSL_PARAM_construct_end() };
    if (m_keyed == nullptr
        || EVP_MAC_init(m_keyed, reinterpret_cast<const unsigned char *>(key.data()), key.size(),
               parameters.data())
            != 1) {
        // Also reached when the context could not be made, and EVP_MAC_CTX_free accepts null. The
        // free is needed here because a throwing constructor never runs the destructor.
        EVP_MAC_CTX_free(m_keyed);
        fail();
    }
}

HmacKey::~HmacKey()
{
    EVP_MAC_CTX_free(m_keyed);
}

std::string HmacKey::mac(std::string_view message) const
{
    // Works on a copy, so concurrent callers each have their own running state.
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(
        EVP_MAC_CTX_dup(m_keyed), &EVP_MAC_CTX_free);
    std::string digest(Sha256Size, '\0');
    std::size_t length = 0;
    if (!context
        || EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char *>(message.data()),
               message.size())
            != 1
        || EVP_MAC_final(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length,
               digest.size())
            != 1
        || length != Sha256Size) {
        // Also taken when the result is not exactly 32 bytes long.
        fail();
    }
    return digest;
}

} // namespace Tollvane::Server::Crypto
