/*
 * Makes and checks tokens of the form "issued.nonce.mac". issue() writes the clock's seconds, a
 * 16-byte nonce in hex and a MAC; check() splits a token, rejects bad shapes, recomputes the MAC
 * for the posted price and state, and then tests its age. Both go through mac(), so the signed
 * message is always built the same way.
 */
#include "server/web/form_token.h"

#include "server/crypto/hmac.h"

#include <charconv>

namespace Tollvane::Server {

namespace {
constexpr std::size_t NonceBytes = 16;
// A nonce starts with its issue time, so nonces sort by age and the used
// ones gather at one end of the database's index instead of all over it.
constexpr std::size_t NonceTimeBytes = 4;
constexpr unsigned BitsPerByte = 8;
constexpr unsigned ByteMask = 0xff;
constexpr char Separator = '.';
constexpr std::size_t MaxIssuedDigits = 12;

bool isLowerHex(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
} // namespace

FormToken::FormToken(std::string secret, const Clock &clock)
    : m_key(secret)
    , m_clock(clock)
{ }

std::string FormToken::issue(int cents, std::string_view state) const
{
    const auto seconds = m_clock.seconds();
    const auto issued = std::to_string(seconds);
    std::string time(NonceTimeBytes, '\0');
    for (std::size_t i = 0; i < NonceTimeBytes; ++i) {
        // Takes the low four bytes of the seconds, most significant first: 0x12345678 gives 12 34
        // 56 78.
        const auto shift = (NonceTimeBytes - 1 - i) * BitsPerByte;
        time[i] = static_cast<char>((static_cast<std::uint64_t>(seconds) >> shift) & ByteMask);
    }
    // Four time bytes and twelve random ones make the 32 hex characters that check() demands.
    const auto nonce = Crypto::toHex(time + Crypto::randomBytes(NonceBytes - NonceTimeBytes));
    return issued + Separator + nonce + Separator + mac(cents, state, issued, nonce);
}

FormToken::Verdict FormToken::check(
    std::string_view token, int cents, std::string_view state, std::string &nonce) const
{
    const auto first = token.find(Separator);
    const auto second = first == std::string_view::npos ? first : token.find(Separator, first + 1);
    if (token.size() > MaxLength || second == std::string_view::npos) {
        return Verdict::Malformed;
    }
    const auto issued = token.substr(0, first);
    const auto tokenNonce = token.substr(first + 1, second - first - 1);
    const auto tokenMac = token.substr(second + 1);
    std::int64_t issuedSeconds = 0;
    const auto [end, error]
        = std::from_chars(issued.data(), issued.data() + issued.size(), issuedSeconds);
    // A third separator falls into the MAC part and fails the hex test.
    if (error != std::errc() || end != issued.data() + issued.size() || issued.empty()
        || issued.size() > MaxIssuedDigits || tokenNonce.size() != NonceBytes * 2
        || !isLowerHex(tokenNonce) || !isLowerHex(tokenMac)) {
        return Verdict::Malformed;
    }
    // The MAC is checked before the age, so Expired is reported only for a token this server
    // signed.
    if (!Crypto::constantTimeEqual(tokenMac, mac(cents, state, issued, tokenNonce))) {
        return Verdict::Forged;
    }
    const auto now = m_clock.seconds();
    // A token issued at 1000 is accepted from now 940 through now 4600.
    if (issuedSeconds > now + AllowedSkew.count() || now - issuedSeconds > Lifetime.count()) {
        return Verdict::Expired;
    }
    nonce = std::string(tokenNonce);
    return Verdict::Valid;
}

std::string FormToken::mac(
    int cents, std::string_view state, std::string_view issued, std::string_view nonce) const
{
    // The time goes in as the digits written in the token, not as a reparsed number.
    std::string message = std::to_string(cents);
    for (const auto part : { state, issued, nonce }) {
        message += '|';
        message += part;
    }
    return Crypto::toHex(m_key.mac(message));
}

} // namespace Tollvane::Server
