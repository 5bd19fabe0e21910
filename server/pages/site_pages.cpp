#include "server/pages/site_pages.h"

#include "common/addresses.h"
#include "common/version.h"
#include "server/text/html.h"
#include "server/text/money.h"

namespace Tollvane::Server {

namespace {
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
.chart { width: 100%; min-width: 36rem; height: auto; background: #fff; border: 1px solid #d8d2c4;
  border-radius: 8px; }
.chart .bar { fill: #2f6db5; }
.chart .axis { stroke: #9aa1ab; stroke-width: 1; }
.chart text { font-size: 11px; fill: #1d2430; }
.chart .value { fill: #5b6472; }
ol.recent { padding-left: 1.4rem; }
.confirm { font-size: 1.3rem; }
button { font: inherit; font-size: 1.1rem; padding: 0.6rem 1.4rem; border-radius: 6px;
  border: 1px solid #1f3a5f; background: #1f3a5f; color: #fff; cursor: pointer; }
.note { color: #5b6472; font-size: 0.9rem; }
.problem { border-left: 4px solid #b3261e; }
)css";

// Room for a confirmation form's card, so that it is laid out without
// growing its buffer.
constexpr std::size_t ConfirmationBodyBytes = 1024;

// Appends each part to text.
template<typename... Parts> void append(std::string &text, const Parts &...parts)
{
    (text.append(std::string_view(parts)), ...);
}

std::string programAddress()
{
    return std::string(Addresses::ServerProgram);
}
} // namespace

std::string SitePages::layout(std::string_view title, std::string_view body)
{
    std::string page;
    page.reserve(body.size() + 1024);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>";
    page += Html::escape(title);
    page += " · Tollvane</title>\n<link rel=\"stylesheet\" href=\"";
    page += StylesheetPath;
    page += "\">\n</head>\n<body>\n<header><p class=\"brand\"><a href=\"";
    page += Addresses::Website;
    page += "\">Tollvane</a></p><h1>";
    page += Html::escape(title);
    page += "</h1></header>\n<main>\n";
    page += body;
    page += "</main>\n<footer>Tollvane results server, version ";
    page += Html::escape(Version);
    page += " · <a href=\"" + programAddress() + "\">Results</a> · <a href=\"";
    page += JsonPath;
    page += "\">JSON</a> · <a href=\"";
    page += CsvPath;
    page += "\">CSV</a></footer>\n</body>\n</html>\n";
    return page;
}

std::string SitePages::confirmation(int cents, std::string_view state, std::string_view token)
{
    const auto price = Money::dollars(cents);
    const auto shownState = Html::escape(state);
    const auto program = programAddress();
    // Appended to one buffer: this page is made for every form handed out.
    std::string body;
    body.reserve(ConfirmationBodyBytes);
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
    return layout(title,
        "<section class=\"card problem\">\n<p>" + Html::escape(message)
            + "</p>\n<p class=\"note\">Nothing was stored. <a href=\"" + programAddress()
            + "\">See the results</a>.</p>\n</section>\n");
}

std::string SitePages::website()
{
    return layout("Tollvane",
        "<section class=\"card\">\n<p>Tollvane is a small desktop program for comparing gas "
        "prices. You tell it what you paid for a gallon of gas and where, it shows how that "
        "compares, and you can send your price here to be counted with everyone "
        "else's.</p>\n<p><a href=\""
            + programAddress()
            + "\">See the prices by state</a> — the count, median, average, lowest and highest "
              "price for every state and for the whole country.</p>\n<p class=\"note\">A "
              "submission keeps only its price, its state and the time it came in: not your "
              "address, nor anything made from it. Your address is held in the server's memory "
              "only, to limit how often one address can submit, and is never written to disk or "
              "to its log. The figures are open data: <a href=\""
            + std::string(JsonPath) + "\">JSON</a>, <a href=\"" + std::string(CsvPath)
            + "\">CSV</a>.</p>\n<p class=\"note\">Version " + Html::escape(Version)
            + "</p>\n</section>\n");
}

std::string_view SitePages::stylesheet()
{
    return Stylesheet;
}

} // namespace Tollvane::Server
