/*
 * Builds the site's HTML pages and the plain texts served beside them. layout wraps any body,
 * given as ready HTML, in the shared head, header and footer. It links the stylesheet that
 * stylesheet() returns, and the icon when the icon is among the embedded files. confirmation,
 * error and website each assemble a body and hand it to layout. The website body is put together
 * by appendPictures, appendInstall and appendDownloads in one reserved buffer. The append helper
 * adds many pieces to a string without the intermediate strings that chained + would create.
 */
#include "server/pages/site_pages.h"

#include "common/addresses.h"
#include "common/prices.h"
#include "common/version.h"
#include "server/embedded/embedded_files.h"
#include "server/embedded/png_size.h"
#include "server/text/bytes.h"
#include "server/text/html.h"
#include "server/text/money.h"

#include <array>
#include <cctype>
#include <optional>

namespace Tollvane::Server {

namespace {
// Every class the pages use is styled here, including the map's band classes and the chart lines.
// Order matters in the cascade: the later sticky rule for first cells sets a white background, so
// the thead and tr:target rules for first cells that follow it are needed to restore the header
// and highlight colours. tr:target highlights the state row whose id matches the address's
// fragment. Text that follows a band-3 or band-4 tile turns white so it stays readable on the dark
// fills.
constexpr std::string_view Stylesheet = R"css(:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.5 system-ui, "DejaVu Sans", sans-serif; color: #1d2430;
  background: #f4f1ea; }
header { background: #1f3a5f; color: #fff;
  padding: 0.8rem max(1rem, calc((100% - 54rem) / 2)); }
header a { color: #fff; text-decoration: none; }
header .brand { margin: 0; font-weight: 700; letter-spacing: 0.04em; }
h1 { margin: 0.2rem 0 0; font-size: 1.5rem; }
h2 { font-size: 1.15rem; margin: 1.6rem 0 0.6rem; }
main { max-width: 56rem; margin: 0 auto; padding: 0 1rem 2rem; }
footer { max-width: 56rem; margin: 0 auto; padding: 1rem; color: #5b6472; font-size: 0.9rem; }
a { color: #1f4f8f; }
.card { background: #fff; border: 1px solid #d8d2c4; border-radius: 8px; padding: 1rem 1.2rem;
  margin-top: 1.2rem; }
.card > :first-child { margin-top: 0; }
.card > :last-child { margin-bottom: 0; }
.figures { display: grid; grid-template-columns: repeat(auto-fit, minmax(8rem, 1fr)); gap: 0.6rem;
  margin: 0; }
.figures div { background: #f8f6f1; border-radius: 6px; padding: 0.5rem 0.7rem; }
.figures dt { font-size: 0.8rem; color: #5b6472; }
.figures dd { margin: 0; font-size: 1.25rem; font-weight: 600; }
.figures dd time { font-size: 0.95rem; font-weight: 500; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; background: #fff; font-size: 0.95rem; }
th, td { padding: 0.35rem 0.6rem; border-bottom: 1px solid #e6e1d6; text-align: right;
  white-space: nowrap; }
th:first-child, td:first-child { text-align: left; }
thead th { background: #e9e4d8; font-size: 0.85rem; }
tbody tr:target { background: #fff1b8; outline: 2px solid #d9a400; }
tfoot td { font-weight: 600; border-top: 2px solid #d8d2c4; }
.chart { display: block; width: 100%; max-width: 36rem; height: auto; background: #fff;
  border: 1px solid #d8d2c4;
  border-radius: 8px; }
.chart-figure { margin: 0; }
.chart-figure figcaption { margin-top: 0.3rem; }
.map { display: block; width: 100%; max-width: 40rem; height: auto; }
.map a:hover .tile, .map a:focus .tile { stroke: #1d2430; stroke-width: 3; }
.map .tile.current { stroke: #1d2430; stroke-width: 4; }
.tile-label { font-size: 17px; font-weight: 700; fill: #1d2430; }
.tile-label.long { font-size: 11px; }
.tile-price { font-size: 12px; fill: #1d2430; }
.band-0 { fill: #fff1c1; background: #fff1c1; }
.band-1 { fill: #fdd27f; background: #fdd27f; }
.band-2 { fill: #f59e4c; background: #f59e4c; }
.band-3 { fill: #c9482b; background: #c9482b; }
.band-4 { fill: #7f1d1d; background: #7f1d1d; }
.band-none { fill: #e7e3da; background: #e7e3da; }
.band-3 ~ text, .band-4 ~ text { fill: #fff; }
ul.legend { list-style: none; display: flex; flex-wrap: wrap; gap: 0.3rem 1rem; padding: 0;
  font-size: 0.9rem; }
.swatch { display: inline-block; width: 1rem; height: 1rem; margin-right: 0.35rem;
  vertical-align: -0.15rem; border: 1px solid #9aa1ab; }
th:first-child, td:first-child { position: sticky; left: 0; background: #fff; }
thead th:first-child { background: #e9e4d8; }
tbody tr:target td:first-child { background: #fff1b8; }
@media (max-width: 40rem) {
  main { padding: 0 0.5rem 1.5rem; }
  .card { padding: 0.8rem; }
  th, td { padding: 0.3rem 0.45rem; font-size: 0.85rem; }
  .map .tile-price { display: none; }
  .tile-label { font-size: 20px; }
}
.chart .bar { fill: #2f6db5; }
.chart .axis { stroke: #9aa1ab; stroke-width: 1; }
.chart text { font-size: 13px; fill: #1d2430; }
.chart .value { fill: #5b6472; }
.chart .line { fill: none; stroke-width: 2; stroke-linejoin: round; }
.chart .line.country { stroke: #2f6db5; }
.chart .line.state { stroke: #c9482b; }
.chart .dot.country, .chart .key.country { fill: #2f6db5; }
.chart .dot.state, .chart .key.state { fill: #c9482b; }
.thanks { border-left: 4px solid #d9a400; }
.thanks .standing { font-size: 1.15rem; font-weight: 600; }
ol.recent { padding-left: 1.4rem; }
.confirm { font-size: 1.3rem; }
button { font: inherit; font-size: 1.1rem; padding: 0.6rem 1.4rem; border-radius: 6px;
  border: 1px solid #1f3a5f; background: #1f3a5f; color: #fff; cursor: pointer; }
.note { color: #5b6472; font-size: 0.9rem; }
.problem { border-left: 4px solid #b3261e; }
.pictures { display: grid; grid-template-columns: repeat(auto-fill, minmax(10rem, 1fr));
  gap: 1rem; }
figure { margin: 0; }
figure img { display: block; max-width: 100%; height: auto; border: 1px solid #d8d2c4; }
figcaption { font-size: 0.9rem; color: #5b6472; margin-top: 0.3rem; }
pre { background: #f8f6f1; padding: 0.6rem 0.8rem; border-radius: 6px; }
pre code { white-space: pre-wrap; overflow-wrap: anywhere; }
ul.downloads { padding-left: 1.2rem; }
ul.downloads li + li { margin-top: 0.6rem; }
code.hash { word-break: break-all; font-size: 0.85rem; }
)css";

// The program's icon, built in beside the screenshots.
constexpr std::string_view IconFile = "tollvane.png";
// Room for the website page's body without growing its buffer.
constexpr std::size_t WebsiteBodyBytes = 8192;
// Letters, digits and these marks are kept as they are in a download address; every other byte is
// percent-encoded.
constexpr std::string_view UnreservedMarks = "-._~";
// Each encoded byte becomes '%' and two upper-case hex digits. The shift gives the high nibble and
// the mask the low one, so a space, 0x20, becomes "%20".
constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr unsigned HighNibbleShift = 4;
constexpr unsigned NibbleMask = 0x0f;

// A screenshot of the program shown on the website page.
struct Picture
{
    // The file name is looked up among the embedded files; alt and caption are plain text and are
    // escaped when written.
    std::string_view file;
    std::string_view alt;
    std::string_view caption;
};
// Pictures are shown in this order. An entry whose file is not embedded, or whose size cannot be
// read from it, is left out, so the grid can hold fewer than four pictures.
constexpr std::array<Picture, 4> Pictures { {
    { "main-intro.png",
        "Tollvane's main window: a disclaimer on black, and a gas pump marked Next at the bottom",
        "The show starts: click the gas pump to go on." },
    { "main-price-shown.png",
        "A bottle of cough syrup at $8.35 for 6 ounces, and below it its price per gallon, "
        "$178.13",
        "Each product with its shelf price, then its price per gallon." },
    { "main-finished.png",
        "The finish screen: a hand filling a red car at the pump, with a Close button",
        "The finish screen." },
    { "about-open.png",
        "The About window: a gas price set with arrows, a list of states and a Submit your "
        "price button",
        "The About window, where you submit your local price." },
} };

// Room for a confirmation form's card, so that it is laid out without
// growing its buffer.
constexpr std::size_t ConfirmationBodyBytes = 1024;

// Appends each part to text.
template<typename... Parts> void append(std::string &text, const Parts &...parts)
{
    (text.append(std::string_view(parts)), ...);
}

// Returned as std::string so the address can be joined with + to other strings.
std::string programAddress()
{
    return std::string(Addresses::ServerProgram);
}

void appendPictures(std::string &body)
{
    body += "<section class=\"card\">\n<h2>What it looks like</h2>\n<div class=\"pictures\">\n";
    for (const auto &picture : Pictures) {
        const auto *file = EmbeddedFiles::find(picture.file);
        // A missing file gives no size at once, and PngSize::read is not called.
        const auto size = file ? PngSize::read(file->text()) : std::nullopt;
        if (!size) {
            continue;
        }
        // One address serves both the link and the image, so opening the picture shows the file
        // itself at full size. The width and height let the page lay out the image before the lazy
        // load fetches it.
        const auto address = EmbeddedFiles::address(*file);
        append(body, "<figure><a href=\"", address, "\"><img src=\"", address, "\" width=\"",
            std::to_string(size->width), "\" height=\"", std::to_string(size->height), "\" alt=\"",
            Html::escape(picture.alt), "\" loading=\"lazy\"></a><figcaption>",
            Html::escape(picture.caption), "</figcaption></figure>\n");
    }
    body += "</div>\n<p class=\"note\">Open a picture to see it at full size.</p>\n</section>\n";
}

// The file name a user installs: the first package offered under the
// program's name, or the one `make package` makes on a 64-bit PC.
std::string installedFileName(const std::vector<DownloadFile> &downloads)
{
    // The first download, in the order given, whose name starts with the package name and an
    // underscore wins. Only when none does is a name built from the package name, Version and the
    // amd64 suffix.
    const auto prefix = std::string(SitePages::PackageName) + "_";
    for (const auto &file : downloads) {
        if (file.name.starts_with(prefix)) {
            return file.name;
        }
    }
    return prefix + Version + "_amd64.deb";
}

void appendInstall(std::string &body, const std::vector<DownloadFile> &downloads)
{
    // Escaped once here and then placed into the shown install command.
    const auto file = Html::escape(installedFileName(downloads));
    const auto package = std::string(SitePages::PackageName);
    // The sentence about where the package comes from changes with whether any downloads are
    // offered.
    append(body,
        "<section class=\"card\" id=\"install\">\n<h2>Install it on Debian or Ubuntu</h2>\n"
        "<p>Tollvane comes as a Debian package, <code>",
        package, "</code>",
        downloads.empty()
            ? std::string_view(", built from its source with <code>make package</code>")
            : std::string_view(" (see the downloads below)"),
        ". Install it with apt, which also fetches the Qt libraries it needs:</p>\n"
        "<pre><code>sudo apt install ./",
        file,
        "</code></pre>\n<p>Then start <strong>Tollvane</strong> from your applications menu, or "
        "run <code>",
        package, "</code>. To remove it: <code>sudo apt remove ", package,
        "</code>.</p>\n</section>\n");
}

void appendDownloads(std::string &body, const std::vector<DownloadFile> &downloads)
{
    // With no downloads this section is left out entirely, and appendInstall points to building
    // the package instead.
    if (downloads.empty()) {
        return;
    }
    body += "<section class=\"card\" id=\"downloads\">\n<h2>Downloads</h2>\n<ul "
            "class=\"downloads\">\n";
    for (const auto &file : downloads) {
        // The link address comes from downloadAddress and is then HTML-escaped for the attribute.
        // The version part is left out when it is empty.
        append(body, "<li><a href=\"", Html::escape(SitePages::downloadAddress(file.name)),
            "\" download>", Html::escape(file.name), "</a> <span class=\"note\">",
            file.version.empty() ? std::string() : "version " + Html::escape(file.version) + ", ",
            Bytes::shown(file.size()),
            "</span><br><span class=\"note\">SHA-256 <code class=\"hash\">", file.sha256,
            "</code></span></li>\n");
    }
    body += "</ul>\n<p class=\"note\">Check a download with <code>sha256sum FILE</code>: it "
            "prints the SHA-256 shown beside it.</p>\n</section>\n";
}
} // namespace

std::string SitePages::layout(
    std::string_view title, std::string_view body, std::string_view description)
{
    std::string page;
    // Room for the body plus about a kilobyte of surrounding markup, so most pages are built
    // without the string growing.
    page.reserve(body.size() + 1024);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>";
    // The title is escaped for both the title element and the h1. body is inserted as it is, so
    // callers must pass HTML whose text they have already escaped.
    page += Html::escape(title);
    page += " · Tollvane</title>\n<meta name=\"description\" content=\"";
    page += Html::escape(description);
    page += "\">\n";
    // The icon link is written only when the icon is among the embedded files.
    if (const auto *icon = EmbeddedFiles::find(IconFile)) {
        page += "<link rel=\"icon\" href=\"" + EmbeddedFiles::address(*icon) + "\">\n";
    }
    page += "<link rel=\"stylesheet\" href=\"";
    page += StylesheetPath;
    page += "\">\n</head>\n<body>\n<header><p class=\"brand\"><a href=\"";
    page += Addresses::Website;
    page += "\">Tollvane</a></p><h1>";
    page += Html::escape(title);
    page += "</h1></header>\n<main>\n";
    page += body;
    page += "</main>\n<footer>Tollvane results server, version ";
    page += Html::escape(Version);
    // The footer links lead to the results page and to the JSON and CSV forms of the figures.
    page += " · <a href=\"" + programAddress() + "\">Results</a> · <a href=\"";
    page += JsonPath;
    page += "\">JSON</a> · <a href=\"";
    page += CsvPath;
    page += "\">CSV</a></footer>\n</body>\n</html>\n";
    return page;
}

std::string SitePages::confirmation(int cents, std::string_view state, std::string_view token)
{
    // The same dollar string is shown and also sent back in the hidden price field, so the form
    // posts exactly the amount the user saw.
    const auto price = Money::dollars(cents);
    // The state is escaped once and used both in the shown text and in the hidden field's value
    // attribute.
    const auto shownState = Html::escape(state);
    const auto program = programAddress();
    // Appended to one buffer: this page is made for every form handed out.
    std::string body;
    body.reserve(ConfirmationBodyBytes);
    // The form posts the price, state and token as hidden fields to the program address; the link
    // below it leads to the results without posting.
    append(body, "<section class=\"card\">\n<p class=\"confirm\">Submit <strong>$", price,
        "</strong> for <strong>", shownState, "</strong>?</p>\n<form method=\"post\" action=\"",
        program, "\">\n<input type=\"hidden\" name=\"", Addresses::PriceParameter, "\" value=\"",
        price, "\">\n<input type=\"hidden\" name=\"", Addresses::StateParameter, "\" value=\"",
        shownState, "\">\n<input type=\"hidden\" name=\"", Addresses::TokenParameter, "\" value=\"",
        Html::escape(token),
        "\">\n<button type=\"submit\">Submit my price</button>\n</form>\n"
        "<p class=\"note\">Nothing is counted until you press the button. Changed your mind? "
        "<a href=\"",
        program, "\">See the results without submitting</a>.</p>\n</section>\n");
    return layout("Confirm your gas price", body);
}

std::string SitePages::error(std::string_view title, std::string_view message)
{
    // The message is escaped, so it must be plain text. Every error page says that nothing was
    // stored and links back to the results.
    return layout(title,
        "<section class=\"card problem\">\n<p>" + Html::escape(message)
            + "</p>\n<p class=\"note\">Nothing was stored. <a href=\"" + programAddress()
            + "\">See the results</a>.</p>\n</section>\n");
}

std::string SitePages::website(const std::vector<DownloadFile> &downloads)
{
    std::string body;
    body.reserve(WebsiteBodyBytes);
    // The price range quoted comes from Prices::LowestCents and Prices::HighestCents, written as
    // dollars.
    append(body,
        "<section class=\"card\">\n<p>Tollvane is a short desktop show that puts the price of "
        "gas in perspective. Click the gas pump and it walks you through eleven everyday "
        "products, one click at a time: each shows its picture and its shelf price, and a "
        "moment later, with a ch-ching, what it would cost by the gallon. A finish screen "
        "closes the show.</p>\n<p>In its About window you can set what a gallon of gas costs "
        "where you live ($",
        Money::dollars(Prices::LowestCents), " to $", Money::dollars(Prices::HighestCents),
        ") and your state, and submit both: your browser opens this site, which asks you to "
        "confirm before anything is counted. <a href=\"",
        programAddress(), "\">See everyone's prices by state</a>.</p>\n</section>\n");
    // The sections follow in this order: pictures, install, downloads, then what is kept.
    appendPictures(body);
    appendInstall(body, downloads);
    appendDownloads(body, downloads);
    append(body,
        "<section class=\"card\" id=\"kept\">\n<h2>What is kept about a submission</h2>\n"
        "<p>Its price, its state and the time it came in. Not your address, nor a hash or "
        "anything else made from it.</p>\n<p class=\"note\">Your address is held in the "
        "server's memory only, to limit how often and over how many connections at once one "
        "address can submit, and is written neither to disk nor to the server's log. The "
        "random number of the confirmation form you used is kept, with the time it was used, "
        "for as long as that form could still be sent (a little over an hour) and at most as "
        "long again, so that one form is counted once; then it is forgotten.</p>\n<p "
        "class=\"note\">The figures are open data: <a href=\"",
        JsonPath, "\">JSON</a>, <a href=\"", CsvPath, "\">CSV</a>. Version ", Html::escape(Version),
        "</p>\n</section>\n");
    return layout("The price of gas in perspective", body,
        "Tollvane is a short desktop show that puts the price of gas in perspective: eleven "
        "everyday products and what they cost by the gallon. Install it on Debian or Ubuntu.");
}

std::string SitePages::downloadAddress(std::string_view name)
{
    // For example, "a b.deb" becomes the prefix followed by "a%20b.deb"; letters, digits, '.',
    // '-', '_' and '~' pass through unchanged.
    std::string address(DownloadsPrefix);
    for (const char c : name) {
        // The cast to unsigned char keeps bytes above 127 non-negative, as std::isalnum requires,
        // and keeps the nibble indexes below within 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || UnreservedMarks.find(c) != std::string_view::npos) {
            address.push_back(c);
        } else {
            address.push_back('%');
            address.push_back(HexDigits[byte >> HighNibbleShift]);
            address.push_back(HexDigits[byte & NibbleMask]);
        }
    }
    return address;
}

std::string_view SitePages::stylesheet()
{
    // A view of constant text, valid for the whole run.
    return Stylesheet;
}

std::string_view SitePages::robots()
{
    // Allows every crawler to visit every path.
    return "User-agent: *\nAllow: /\n";
}

} // namespace Tollvane::Server
