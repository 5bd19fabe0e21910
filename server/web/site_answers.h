#pragma once

#include "server/downloads/download_file.h"
#include "server/http/encoded_answer.h"
#include "server/http/responses.h"
#include "server/http/wire_response.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tollvane::Server {

// The website page and the packages it offers, laid out once for one reading
// of the downloads folder. A package is answered from memory, whole or in
// one range of bytes, with its entity tag (its SHA-256) and as an
// attachment. Immutable once made: shared by every network thread.
class SiteAnswers
{
public:
    static constexpr std::string_view PackageType = "application/vnd.debian.binary-package";

    explicit SiteAnswers(const std::vector<DownloadFile> &downloads);

    const EncodedAnswer &website() const { return m_website; }
    const WireResponse &robots() const { return m_robots; }
    // The answer to request for the package whose encoded name (what follows
    // the downloads prefix in the address) is given; 404 for anything that
    // is not a package offered.
    WireResponse package(const Request &request, std::string_view encodedName) const;

private:
    struct Package
    {
        DownloadFile file;
        std::string etag;
        // Every answer's header fields but the status and the range.
        Response head;
        WireResponse full;
        WireResponse unchanged;
    };
    static Package makePackage(const DownloadFile &file);
    WireResponse part(const Package &package, std::string_view range) const;

    EncodedAnswer m_website;
    WireResponse m_robots;
    WireResponse m_notFound;
    std::map<std::string, Package, std::less<>> m_packages;
};

} // namespace Tollvane::Server
