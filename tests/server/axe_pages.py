#!/usr/bin/python3
"""axe-core checks every page of audited_pages.PAGES in headless Chromium,
laid out at a phone's width (360 px) and a desktop's (1280 px): no rule may
be violated.

axe.min.js is handed to the page through Selenium's execute_script.
chromedriver runs such a script through the DevTools protocol
(Runtime.callFunctionOn), which the page's Content-Security-Policy
(default-src 'none': no script of its own, inline or not) does not govern.
Each page is first checked to refuse an inline script of its own, so the
policy is known to be in force while axe runs beside it.

Usage: axe_pages.py TOLLVANE_SERVER
axe-core comes from npm into the folder scripts/setup prepares
($TOLLVANE_TOOLS_DIR, or ~/.cache/tollvane-tools). Exits 77 (skipped) when
it, Selenium, Chromium or chromedriver is missing."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audited_pages  # noqa: E402
import browser_submit  # noqa: E402  (skips when Selenium is missing)
from browser_submit import SKIPPED, CHROMEDRIVER, CHROMIUM  # noqa: E402

AXE = os.path.join(audited_pages.NODE_MODULES, "axe-core", "axe.min.js")
WIDTHS = (360, 1280)
HEIGHT = 800
PHONE_WIDER_THAN = 600
SCRIPT_TIMEOUT_S = 60
# An inline script of the page's own: true when the page ran it.
RUNS_INLINE_SCRIPT = """
const script = document.createElement('script');
script.textContent = 'document.documentElement.dataset.inlineRan = "yes";';
document.head.appendChild(script);
return document.documentElement.dataset.inlineRan === 'yes';
"""
# axe.run on the whole document; hands back its violations, each with the
# rule, its impact, its help text and where it was found. Besides axe's
# default rules it checks that every link's name holds its visible text
# (WCAG's "label in name", off by default in axe), which the map's tiles,
# named at length but showing a code, need.
RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations'],
                   rules: {'label-content-name-mismatch': {enabled: true}}}).then(
    results => done(results.violations.map(v => ({
        id: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.map(n => n.target.join(' '))}))),
    error => done([{id: 'axe-error', impact: 'error', help: String(error), targets: []}]));
"""


def check(driver, axe_source, name, url, width):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": HEIGHT, "deviceScaleFactor": 1,
                            "mobile": width < PHONE_WIDER_THAN})
    driver.get(url)
    assert not driver.execute_script(RUNS_INLINE_SCRIPT), \
        f"{name}: the page ran an inline script; its Content-Security-Policy is not in force"
    driver.execute_script(axe_source)
    violations = driver.execute_async_script(RUN_AXE)
    where = f"{name} at {width} px"
    if not violations:
        print(f"ok: {where}, axe-core {driver.execute_script('return axe.version')}: no violations")
        return True
    for violation in violations:
        print(f"FAIL: {where}: {violation['id']} ({violation['impact']}): {violation['help']}; "
              f"at {', '.join(violation['targets'])}")
    return False


def main():
    absent = audited_pages.missing({f"axe-core at {AXE}": os.path.exists(AXE),
                                    f"Chromium at {CHROMIUM}": os.path.exists(CHROMIUM),
                                    f"chromedriver at {CHROMEDRIVER}": os.path.exists(CHROMEDRIVER)})
    if absent:
        print(absent)
        return SKIPPED
    with open(AXE, encoding="utf-8") as source:
        axe_source = source.read()
    with audited_pages.served(sys.argv[1]) as (root, folder):
        driver = browser_submit.browser(folder)
        try:
            driver.set_script_timeout(SCRIPT_TIMEOUT_S)
            passed = True
            for name, path in audited_pages.PAGES:
                for width in WIDTHS:
                    passed &= check(driver, axe_source, name, root + path, width)
            return 0 if passed else 1
        finally:
            driver.quit()


if __name__ == "__main__":
    sys.exit(main())
