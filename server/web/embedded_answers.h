#pragma once

#include "server/http/responses.h"
#include "server/http/wire_response.h"

#include <map>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// The answers for the files built into the server, each at its address
// with its content hash (see EmbeddedFiles), cached for good. Laid out once;
// immutable and shared by every network thread.
class EmbeddedAnswers
{
public:
    static constexpr std::string_view ForGood = "public, max-age=31536000, immutable";

    EmbeddedAnswers();
    // The answer to request at path, or null when no built-in file is there.
    const WireResponse *find(const Request &request, std::string_view path) const;

private:
    struct Answers
    {
        std::string etag;
        WireResponse full;
        WireResponse unchanged;
    };
    std::map<std::string, Answers, std::less<>> m_answers;
};

} // namespace Tollvane::Server
