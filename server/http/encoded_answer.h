#pragma once

#include "server/http/responses.h"
#include "server/http/wire_response.h"

#include <string>
#include <string_view>

namespace Tollvane::Server {

// A text answer laid out twice, as is and compressed with gzip, for the
// client to get the one its Accept-Encoding takes. Both say that they vary
// by Accept-Encoding.
class EncodedAnswer
{
public:
    EncodedAnswer() = default;
    explicit EncodedAnswer(Response response);
    // With the body already compressed (gzippedBody is the gzip form of
    // response's body).
    EncodedAnswer(Response response, std::string gzippedBody);

    const WireResponse &chosenFor(const Request &request) const;
    const WireResponse &plain() const { return m_plain; }

    // Whether an Accept-Encoding value takes gzip (a q of 0 refuses it).
    static bool acceptsGzip(std::string_view acceptEncoding);
    // text in the gzip format (RFC 1952).
    static std::string gzip(std::string_view text);

private:
    WireResponse m_plain;
    WireResponse m_gzipped;
};

} // namespace Tollvane::Server
