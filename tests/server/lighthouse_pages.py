#!/usr/bin/python3
"""Lighthouse audits the website and results pages as a phone shows them:
accessibility, best practices and SEO must each score 100.

Usage: lighthouse_pages.py TOLLVANE_SERVER
Lighthouse comes from npm into the folder scripts/setup prepares
($TOLLVANE_TOOLS_DIR, or ~/.cache/tollvane-tools); it drives Debian's
Chromium. Exits 77 (skipped) when Lighthouse or Chromium is missing."""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_submit  # noqa: E402  (its server and submission helpers)
from browser_submit import SKIPPED, CHROMIUM  # noqa: E402

TOOLS = os.environ.get("TOLLVANE_TOOLS_DIR") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "tollvane-tools")
LIGHTHOUSE = os.path.join(TOOLS, "lighthouse", "node_modules", ".bin", "lighthouse")
CATEGORIES = ("accessibility", "best-practices", "seo")
RUN_TIMEOUT_S = 120
PAGES = [("website", "/redir/vexo.htm"), ("results", "/cgi-bin/vexo/vexo.exe")]
SUBMISSIONS = [("2.37", "New York"), ("2.19", "Texas"), ("2.89", "California"),
               ("2.30", "NON-US")]


def audit(url, folder):
    """The scores (0 to 100) of CATEGORIES, and the audits that failed."""
    report = os.path.join(folder, "report.json")
    subprocess.run(
        [LIGHTHOUSE, url, "--quiet", "--output=json", f"--output-path={report}",
         f"--only-categories={','.join(CATEGORIES)}",
         "--chrome-flags=--headless=new --no-sandbox --disable-gpu "
         f"--user-data-dir={os.path.join(folder, 'chromium')}"],
        check=True, timeout=RUN_TIMEOUT_S, env=dict(os.environ, CHROME_PATH=CHROMIUM))
    with open(report, encoding="utf-8") as text:
        result = json.load(text)
    scores = {name: round(result["categories"][name]["score"] * 100) for name in CATEGORIES}
    failed = sorted({ref["id"] for name in CATEGORIES
                     for ref in result["categories"][name]["auditRefs"]
                     if ref["weight"] > 0 and result["audits"][ref["id"]]["score"] not in (1, None)})
    return scores, failed


def main():
    if not (os.path.exists(LIGHTHOUSE) and os.path.exists(CHROMIUM)):
        print(f"skipped: no Lighthouse at {LIGHTHOUSE} or no Chromium; scripts/setup installs them")
        return SKIPPED
    with tempfile.TemporaryDirectory() as folder:
        server, port = browser_submit.start_server(sys.argv[1], folder)
        root = f"http://localhost:{port}"
        try:
            for price, state in SUBMISSIONS:
                browser_submit.submit_directly(root, price, state)
            passed = True
            for name, path in PAGES:
                scores, failed = audit(root + path, folder)
                perfect = all(score == 100 for score in scores.values())
                print(f"{'ok' if perfect else 'FAIL'}: {name} {scores}"
                      + ("" if perfect else f"; failed audits: {', '.join(failed)}"))
                passed &= perfect
            return 0 if passed else 1
        finally:
            server.terminate()
            server.wait(timeout=browser_submit.START_TIMEOUT_S)


if __name__ == "__main__":
    sys.exit(main())
