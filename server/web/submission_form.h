#pragma once

#include "server/http/query_parser.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tollvane::Server {

// The price and state of a submission, read and checked from a query (the
// address the desktop program opens) or a posted confirmation form, which
// carries the anti-forgery token as well.
class SubmissionForm
{
public:
    enum class Source { Query, PostedForm };
    static constexpr std::size_t MaxStateLength = 64;
    static constexpr std::size_t MaxPriceLength = 8;

    // The form, or a plain explanation of what is wrong with text.
    static std::variant<SubmissionForm, std::string> read(std::string_view text, Source source);

    int cents() const { return m_cents; }
    std::size_t stateIndex() const { return m_stateIndex; }
    std::string_view state() const;
    const std::string &token() const { return m_token; }

private:
    static constexpr std::size_t ParameterCount = 3; // price, state, token
    // The price, state and token as sent (the token only for a posted form).
    struct Values
    {
        const std::string *price;
        const std::string *state;
        const std::string *token;
    };
    static std::variant<Values, std::string> pick(
        const std::vector<QueryParser::Field> &fields, bool withToken);

    int m_cents = 0;
    std::size_t m_stateIndex = 0;
    std::string m_token;
};

} // namespace Tollvane::Server
