#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace Tollvane::Server {

// The price and state of a submission, read and checked from a query (the
// address the desktop program opens) or a posted confirmation form, which
// carries the anti-forgery token as well.
class SubmissionForm
{
public:
    enum class Source { Query, PostedForm };
    static constexpr std::string_view TokenParameter = "token";
    static constexpr std::size_t MaxStateLength = 64;
    static constexpr std::size_t MaxPriceLength = 8;

    // The form, or a plain explanation of what is wrong with text.
    static std::variant<SubmissionForm, std::string> read(std::string_view text, Source source);

    int cents() const { return m_cents; }
    std::size_t stateIndex() const { return m_stateIndex; }
    std::string_view state() const;
    const std::string &token() const { return m_token; }

private:
    int m_cents = 0;
    std::size_t m_stateIndex = 0;
    std::string m_token;
};

} // namespace Tollvane::Server
