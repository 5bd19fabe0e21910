#!/usr/bin/python3
"""The website page, the results page, a state's page and the thank-you view
in headless Chromium at a phone's width (360 px) and a desktop's (1280 px),
whole, compared with the reference pictures in docs/screenshots/
(server-website-360.png and so on). At 360 px no page may scroll sideways.

Usage: page_goldens.py TOLLVANE_SERVER GOLDEN_DIR FAILURE_DIR
With TOLLVANE_UPDATE_GOLDENS=1 the pictures are written to GOLDEN_DIR
instead. Exits 77 (skipped) when Selenium or Chromium is missing."""

import base64
import os
import sqlite3
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_submit  # noqa: E402  (its server, browser and submission helpers)
from browser_submit import SKIPPED, CHROMEDRIVER, CHROMIUM  # noqa: E402

WIDTHS = (360, 1280)
FIRST_HEIGHT = 800
# As the Qt suites' golden pictures: a pixel differs when a channel is off by
# more than this, and at most this share of pixels may differ.
CHANNEL_TOLERANCE = 8
DIFFERING_SHARE = 0.005
# A fixed package, so that its size and SHA-256 on the page never change.
PACKAGE_NAME = "tollvane_1.0.0.0_amd64.deb"
PACKAGE_BYTES = b"Tollvane's reference package for the page pictures.\n" * 4000
SUBMISSIONS = [("2.37", "New York"), ("2.19", "Texas"), ("2.45", "Ohio"), ("2.89", "California"),
               ("2.59", "California"), ("1.99", "Texas"), ("2.05", "Georgia"),
               ("2.61", "Washington"), ("2.30", "NON-US"), ("1.25", "Alaska"), ("1.62", "Maine"),
               ("2.99", "Hawaii"), ("2.75", "Florida")]
# Every submission is written into the database at a fixed time, so that the
# weeks the pages show never change: SUBMISSIONS an hour apart in the week
# of SUBMISSIONS_WEEK, and before it HISTORY_WEEKS weeks of a few states'
# prices, none in the weeks of HISTORY_GAP and none from California in
# CALIFORNIA_GAP (a week's start is Monday 00:00 UTC).
SUBMISSIONS_WEEK = 1797206400  # 2026-12-14
WEEK_SECONDS = 7 * 24 * 3600
HISTORY_WEEKS = 14
HISTORY_GAP = (5, 6)
CALIFORNIA_GAP = 9
HISTORY = {"New York": 221, "Texas": 189, "California": 262, "Ohio": 205, "NON-US": 240}
PAGES = [("website", "/redir/vexo.htm"), ("results", "/cgi-bin/vexo/vexo.exe"),
         ("state", "/cgi-bin/vexo/vexo.exe?show=CA"),
         ("thanks", "/cgi-bin/vexo/vexo.exe?thanks=NY-237")]
# Times change from run to run: every <time> shows this instead.
FIXED_TIME = "Dec 1, 2026, 12:00 UTC"
NORMALISE_TIMES = ("document.querySelectorAll('time').forEach("
                   f"t => {{ t.textContent = '{FIXED_TIME}'; }});")
IMAGES_LOADED = ("return Array.from(document.images).every("
                 "i => i.complete && i.naturalWidth > 0);")


def fixture_rows():
    """(cents, state, seconds since 1970) of every submission the pages show."""
    rows = []
    for weeks_back in range(HISTORY_WEEKS, 0, -1):
        if weeks_back in HISTORY_GAP:
            continue
        week = SUBMISSIONS_WEEK - weeks_back * WEEK_SECONDS
        for index, (state, cents) in enumerate(HISTORY.items()):
            if state == "California" and weeks_back == CALIFORNIA_GAP:
                continue
            # Prices that drift down towards the submissions' week, and a
            # second submission a few cents apart in every other week.
            drift = weeks_back * 2 + (weeks_back * 7 + index * 3) % 9
            rows.append((cents + drift, state, week + index * 3600))
            if weeks_back % 2 == 0:
                rows.append((cents + drift - 6, state, week + index * 3600 + 60))
    for hour, (price, state) in enumerate(SUBMISSIONS):
        rows.append((round(float(price) * 100), state, SUBMISSIONS_WEEK + (hour + 1) * 3600))
    return rows


def seed(binary, folder):
    """Has the server make and migrate its database, then writes the fixture
    into it with the counts the server keeps."""
    server, _ = browser_submit.start_server(binary, folder)
    server.terminate()
    server.wait(timeout=browser_submit.START_TIMEOUT_S)
    database = sqlite3.connect(os.path.join(folder, "data", "tollvane.sqlite"))
    with database:
        database.executemany("INSERT INTO submissions (cents, state, submitted_at) "
                             "VALUES (?, ?, ?)", fixture_rows())
        database.execute("INSERT INTO price_counts (state, cents, count) "
                         "SELECT state, cents, COUNT(*) FROM submissions GROUP BY state, cents")
        database.execute("INSERT INTO weekly_counts (week_start, state, cents, count) "
                         "SELECT (submitted_at + 259200) / 604800 * 604800 - 259200 AS week, "
                         "state, cents, COUNT(*) FROM submissions GROUP BY week, state, cents")
    database.close()


def read_png(data):
    """Width, height, channels (3 or 4) and rows of pixels of an 8-bit RGB or
    RGBA, non-interlaced PNG (what Chromium writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def differing_share(actual, expected):
    """The share of pixels that differ, or None when the sizes differ."""
    (width, height, channels, rows) = actual
    (other_width, other_height, other_channels, other_rows) = expected
    if (width, height) != (other_width, other_height):
        return None
    differing = 0
    for row, other in zip(rows, other_rows):
        if row == other and channels == other_channels:
            continue
        for x in range(width):
            if any(abs(row[channels * x + c] - other[other_channels * x + c]) > CHANNEL_TOLERANCE
                   for c in range(3)):
                differing += 1
    return differing / (width * height)


def whole_page(driver, width):
    """A picture of the whole page laid out width pixels wide, as a phone or
    a desktop browser shows it, after checking nothing scrolls sideways."""
    metrics = {"width": width, "height": FIRST_HEIGHT, "deviceScaleFactor": 1,
               "mobile": width < 600}
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
    driver.execute_script(NORMALISE_TIMES)
    sideways = driver.execute_script("return document.documentElement.scrollWidth")
    assert sideways <= width, f"the page is {sideways} px wide at {width} px"
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", dict(metrics, height=height))
    browser_submit.WebDriverWait(driver, browser_submit.PAGE_TIMEOUT_S).until(
        lambda d: d.execute_script(IMAGES_LOADED))
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    return base64.b64decode(shot["data"])


def check(name, png, golden_dir, failure_dir):
    path = os.path.join(golden_dir, name)
    if os.environ.get("TOLLVANE_UPDATE_GOLDENS") == "1":
        with open(path, "wb") as out:
            out.write(png)
        print(f"wrote {path}")
        return True
    if not os.path.exists(path):
        print(f"FAIL: no reference picture {path}; TOLLVANE_UPDATE_GOLDENS=1 writes it")
        return False
    with open(path, "rb") as reference:
        expected = reference.read()
    share = 0.0 if png == expected else differing_share(read_png(png), read_png(expected))
    if share is not None and share <= DIFFERING_SHARE:
        print(f"ok: {name} ({share:.4%} of pixels differ)")
        return True
    os.makedirs(failure_dir, exist_ok=True)
    with open(os.path.join(failure_dir, name), "wb") as out:
        out.write(png)
    shown = "another size" if share is None else f"{share:.2%} of pixels differ"
    print(f"FAIL: {name}: {shown}; what was seen is in {failure_dir}")
    return False


def main():
    if not (os.path.exists(CHROMEDRIVER) and os.path.exists(CHROMIUM)):
        print("skipped: chromium or chromium-driver is not installed; scripts/setup installs them")
        return SKIPPED
    binary, golden_dir, failure_dir = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        downloads = os.path.join(folder, "downloads")
        os.makedirs(downloads)
        with open(os.path.join(downloads, PACKAGE_NAME), "wb") as package:
            package.write(PACKAGE_BYTES)
        seed(binary, folder)
        server, port = browser_submit.start_server(binary, folder, ["--downloads", downloads])
        root = f"http://localhost:{port}"
        driver = None
        try:
            driver = browser_submit.browser(folder)
            passed = True
            for page, path in PAGES:
                driver.get(root + path)
                for width in WIDTHS:
                    png = whole_page(driver, width)
                    passed &= check(f"server-{page}-{width}.png", png, golden_dir, failure_dir)
            return 0 if passed else 1
        finally:
            if driver is not None:
                driver.quit()
            server.terminate()
            server.wait(timeout=browser_submit.START_TIMEOUT_S)


if __name__ == "__main__":
    sys.exit(main())
