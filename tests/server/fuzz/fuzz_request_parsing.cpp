// libFuzzer target over everything the server reads from a request's text
// before it touches the store: the HTTP request line and target, the query
// and posted-form parsing, the percent-decoding and the submission checks.
#include "server/http/query_parser.h"
#include "server/web/submission_form.h"

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {
using Tollvane::Server::QueryParser;
using Tollvane::Server::SubmissionForm;
namespace http = boost::beast::http;

constexpr std::size_t MaxRequestHeaderBytes = 8192;
constexpr std::size_t MaxRequestBodyBytes = 4096;

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void checkDecode(std::string_view text)
{
    const auto decoded = QueryParser::decode(text);
    if (decoded) {
        // Decoding never makes a text longer, and a text without "%" or "+"
        // comes back unchanged.
        require(decoded->size() <= text.size());
        if (text.find_first_of("%+") == std::string_view::npos) {
            require(*decoded == text);
        }
    }
}

void checkFields(std::string_view text)
{
    const auto result = QueryParser::parse(text);
    if (result.error.empty()) {
        require(!result.fields.empty());
        require(result.fields.size() <= QueryParser::MaxFields);
        require(text.size() <= QueryParser::MaxTextLength);
    }
}

void checkForm(std::string_view text, SubmissionForm::Source source)
{
    const auto form = SubmissionForm::read(text, source);
    if (const auto *read = std::get_if<SubmissionForm>(&form)) {
        require(read->cents() > 0);
        require(!read->state().empty());
        require(source == SubmissionForm::Source::PostedForm || read->token().empty());
    } else {
        require(!std::get<std::string>(form).empty());
    }
}

void checkText(std::string_view text)
{
    checkDecode(text);
    checkFields(text);
    checkForm(text, SubmissionForm::Source::Query);
    checkForm(text, SubmissionForm::Source::PostedForm);
}

// The whole input as an HTTP request, read the way the server reads one; its
// target's query and its body then go through the same checks.
void checkRequest(std::string_view text)
{
    http::request_parser<http::string_body> parser;
    parser.header_limit(MaxRequestHeaderBytes);
    parser.body_limit(MaxRequestBodyBytes);
    parser.eager(true);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(text.data(), text.size()), error);
    if (error || !parser.is_done()) {
        return;
    }
    const auto &request = parser.get();
    const std::string_view target = request.target();
    const auto question = target.find('?');
    if (question != std::string_view::npos) {
        checkText(target.substr(question + 1));
    }
    checkText(request.body());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkText(text);
    checkRequest(text);
    return 0;
}
