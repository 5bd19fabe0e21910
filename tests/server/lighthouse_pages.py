#!/usr/bin/python3
"""Lighthouse audits every page of audited_pages.PAGES as a phone and as a
desktop browser (its own mobile and desktop presets, with their simulated
throttling): accessibility, best practices and SEO must score 100, and
performance at least 95.

Performance is the one score that moves between runs. Its throttling is
simulated from the page's own load as this machine times it, and what moves
is the total blocking time: the main thread's work, multiplied by the mobile
preset's 4x CPU slowdown, grows when another browser shares the cores (a
single run of the results page then scored anywhere from 95 to 100; busy
loops on both cores moved it much less). So CTest runs this test alone, and
each page and preset is audited RUNS times and the median run (Lighthouse's
own computeMedianRun: the run nearest the medians of first contentful paint
and time to interactive) is the one judged, as Lighthouse's guide to
variability advises. Every run's performance score is printed.

Usage: lighthouse_pages.py TOLLVANE_SERVER
Lighthouse comes from npm into the folder scripts/setup prepares
($TOLLVANE_TOOLS_DIR, or ~/.cache/tollvane-tools); it drives Debian's
Chromium, and Node runs it. Exits 77 (skipped) when one of them is missing."""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audited_pages  # noqa: E402
from browser_submit import SKIPPED, CHROMIUM  # noqa: E402

LIGHTHOUSE = os.path.join(audited_pages.NODE_MODULES, ".bin", "lighthouse")
MEDIAN_RUN = os.path.join(audited_pages.NODE_MODULES, "lighthouse", "core", "lib", "median-run.js")
PRESETS = [("mobile", []), ("desktop", ["--preset=desktop"])]
LOWEST_SCORES = {"performance": 95, "accessibility": 100, "best-practices": 100, "seo": 100}
RUNS = 3
RUN_TIMEOUT_S = 120
# Prints the index of the median run among the reports named on its command line.
PICK_MEDIAN = """
const fs = require('fs');
import(process.argv[1]).then(({computeMedianRun}) => {
  const runs = process.argv.slice(2).map(path => JSON.parse(fs.readFileSync(path, 'utf8')));
  console.log(runs.indexOf(computeMedianRun(runs)));
});
"""


def audit(url, preset_flags, folder, run):
    """One Lighthouse run; the path of its JSON report."""
    report = os.path.join(folder, f"report-{run}.json")
    subprocess.run(
        [LIGHTHOUSE, url, "--quiet", "--output=json", f"--output-path={report}",
         f"--only-categories={','.join(LOWEST_SCORES)}", *preset_flags,
         "--chrome-flags=--headless=new --no-sandbox --disable-gpu "
         f"--user-data-dir={os.path.join(folder, f'chromium-{run}')}"],
        check=True, timeout=RUN_TIMEOUT_S, env=dict(os.environ, CHROME_PATH=CHROMIUM))
    return report


def median_run(reports):
    chosen = subprocess.run(["node", "-e", PICK_MEDIAN, MEDIAN_RUN, *reports],
                            check=True, capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    return int(chosen.stdout)


def scores_of(result):
    return {name: round(result["categories"][name]["score"] * 100) for name in LOWEST_SCORES}


def shortfalls(result):
    """The categories under their lowest score, each with the audits that
    cost it points."""
    low = []
    for name, lowest in LOWEST_SCORES.items():
        category = result["categories"][name]
        if round(category["score"] * 100) >= lowest:
            continue
        failed = sorted(ref["id"] for ref in category["auditRefs"]
                        if ref["weight"] > 0 and result["audits"][ref["id"]]["score"] not in (1, None))
        low.append(f"{name} (audits: {', '.join(failed)})")
    return low


def judge(name, preset, flags, url, folder):
    reports = [audit(url, flags, folder, run) for run in range(RUNS)]
    results = []
    for report in reports:
        with open(report, encoding="utf-8") as text:
            results.append(json.load(text))
    median = results[median_run(reports)]
    runs = ", ".join(str(scores_of(result)["performance"]) for result in results)
    low = shortfalls(median)
    verdict = "ok" if not low else "FAIL"
    print(f"{verdict}: {name}, {preset}: median run {scores_of(median)}; "
          f"performance in each run {runs}"
          + ("" if not low else f"; under the lowest score: {'; '.join(low)}"))
    return not low


def main():
    absent = audited_pages.missing({f"Lighthouse at {LIGHTHOUSE}": os.path.exists(LIGHTHOUSE),
                                    f"Chromium at {CHROMIUM}": os.path.exists(CHROMIUM),
                                    "node on PATH": shutil.which("node")})
    if absent:
        print(absent)
        return SKIPPED
    with audited_pages.served(sys.argv[1]) as (root, folder):
        passed = True
        for name, path in audited_pages.PAGES:
            for preset, flags in PRESETS:
                scratch = os.path.join(folder, f"{name}-{preset}")
                os.makedirs(scratch)
                passed &= judge(name, preset, flags, root + path, scratch)
        return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
