#!/usr/bin/python3
"""A real browser submits a price: headless Chromium, driven by Selenium,
opens the submission address with a plain space in the state, confirms, and
must land on the results page with New York counted once and highlighted.
Then a page of another origin (a second server on the loopback) posts a
form with a valid token to the server as soon as it loads: the browser must
get the 403 page, and nothing is stored.

Usage: browser_submit.py TOLLVANE_SERVER
       browser_submit.py --confirm ADDRESS   (a server that already runs)
The second form confirms one submission address, as a browser that the
desktop program handed it to would, and checks that its state is counted.
With TOLLVANE_SCREENSHOT_DIR set, the confirmation and results pages are
saved there as server-confirm.png and server-results.png.
Exits 77 (skipped) when Selenium or Chromium is missing."""

import functools
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

SKIPPED = 77
START_TIMEOUT_S = 15
PAGE_TIMEOUT_S = 20
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM = "/usr/bin/chromium"
CONFIRM_WINDOW = (1000, 560)
# Tall enough for the whole results page, so the picture starts at its top.
RESULTS_WINDOW = (1000, 2200)
# Submissions from other states, so the results page has figures to show.
OTHERS = [("2.19", "Texas"), ("2.45", "Ohio"), ("2.89", "California"),
          ("2.59", "California"), ("1.99", "Texas"), ("2.05", "Georgia"),
          ("2.61", "Washington"), ("2.30", "NON-US")]

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError as error:
    print(f"skipped: Selenium is not installed ({error}); scripts/setup installs it")
    sys.exit(SKIPPED)


def start_server(binary, folder, extra=()):
    log_path = os.path.join(folder, "server.log")
    log = open(log_path, "wb")
    server = subprocess.Popen(
        [binary, "--listen", "127.0.0.1:0", "--data-dir", os.path.join(folder, "data"),
         "--rate-limit", "0", *extra],
        stdout=subprocess.DEVNULL, stderr=log)
    deadline = time.monotonic() + START_TIMEOUT_S
    while time.monotonic() < deadline and server.poll() is None:
        with open(log_path, encoding="utf-8", errors="replace") as text:
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", text.read())
        if found:
            return server, int(found.group(1))
        time.sleep(0.01)
    server.kill()
    raise RuntimeError("the server did not start")


def token_for(root, price, state):
    query = urllib.parse.urlencode({"price": price, "state": state})
    with urllib.request.urlopen(f"{root}/cgi-bin/vexo/vexo.exe?{query}") as reply:
        page = reply.read().decode()
    return re.search(r'name="token" value="([^"]+)"', page).group(1)


def submit_directly(root, price, state):
    token = token_for(root, price, state)
    form = urllib.parse.urlencode({"price": price, "state": state, "token": token}).encode()
    urllib.request.urlopen(f"{root}/cgi-bin/vexo/vexo.exe", data=form).read()


def stored_count(root, state):
    with urllib.request.urlopen(f"{root}/api/results.csv") as reply:
        for line in reply.read().decode().splitlines():
            fields = line.split(",")
            if fields[0] == state:
                return int(fields[1])
    return 0


# A page of another site that posts a confirmation form (with a token its
# owner fetched) to the server as soon as a visitor's browser opens it.
FORGERY_PAGE = """<!doctype html>
<html><body onload="document.forms[0].submit()">
<form method="post" action="{action}">
<input type="hidden" name="price" value="{price}">
<input type="hidden" name="state" value="{state}">
<input type="hidden" name="token" value="{token}">
</form></body></html>
"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def forged_post_is_refused(driver, root, folder):
    """Serves a self-posting form from another origin on the loopback and
    opens it: the server must answer 403 and store nothing."""
    price, state = "2.41", "Ohio"
    before = stored_count(root, state)
    site = os.path.join(folder, "other-site")
    os.makedirs(site)
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as page:
        page.write(FORGERY_PAGE.format(action=f"{root}/cgi-bin/vexo/vexo.exe", price=price,
                                       state=state, token=token_for(root, price, state)))
    other = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=other.serve_forever, daemon=True).start()
    try:
        driver.get(f"http://127.0.0.1:{other.server_address[1]}/index.html")
        WebDriverWait(driver, PAGE_TIMEOUT_S).until(
            expected_conditions.url_to_be(f"{root}/cgi-bin/vexo/vexo.exe"))
        WebDriverWait(driver, PAGE_TIMEOUT_S).until(
            expected_conditions.title_contains("403"))
        assert "another website" in driver.page_source, driver.page_source
    finally:
        other.shutdown()
        other.server_close()
    after = stored_count(root, state)
    assert after == before, f"the forged post was stored: {before} -> {after}"


def browser(folder):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--hide-scrollbars",
                     f"--window-size={CONFIRM_WINDOW[0]},{CONFIRM_WINDOW[1]}",
                     f"--user-data-dir={os.path.join(folder, 'chromium')}"]:
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def screenshot(driver, name):
    folder = os.environ.get("TOLLVANE_SCREENSHOT_DIR")
    if folder:
        os.makedirs(folder, exist_ok=True)
        driver.save_screenshot(os.path.join(folder, name))


def confirm(driver, address):
    """Opens a submission address, confirms it and returns the cells of the
    state's row of the thank-you view it lands on, the price and the view's
    sentence on where the price stands."""
    query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(address).query))
    price, state = query["price"], query["state"]
    driver.set_page_load_timeout(PAGE_TIMEOUT_S)
    driver.get(address)
    question = driver.find_element(By.CSS_SELECTOR, "p.confirm").text
    assert question == f"Submit ${price} for {state}?", question
    screenshot(driver, "server-confirm.png")

    driver.set_window_size(*RESULTS_WINDOW)
    driver.find_element(By.CSS_SELECTOR, "form button[type=submit]").click()
    WebDriverWait(driver, PAGE_TIMEOUT_S).until(expected_conditions.url_contains("#thanks"))
    assert driver.execute_script(
        "return document.querySelector('#thanks:target') !== null"), "not on the thank-you view"
    sentence = driver.find_element(By.CSS_SELECTOR, "#thanks .standing").text
    assert sentence.startswith(f"${price} is "), sentence
    row = driver.find_element(By.ID, "state-" + state.replace(" ", "-"))
    return [cell.text for cell in row.find_elements(By.TAG_NAME, "td")], price, sentence


def run_own_server(binary):
    with tempfile.TemporaryDirectory() as folder:
        server, port = start_server(binary, folder)
        root = f"http://localhost:{port}"
        driver = None
        try:
            for price, state in OTHERS:
                submit_directly(root, price, state)
            driver = browser(folder)
            # The address as the desktop program hands it over: a plain space.
            cells, _, sentence = confirm(
                driver, f"{root}/cgi-bin/vexo/vexo.exe?price=2.37&state=New York")
            assert cells[:3] == ["New York", "1", "$2.37"], cells
            assert sentence.startswith("$2.37 is the first price from New York, and "), sentence
            screenshot(driver, "server-results.png")
            print("ok: confirmed in Chromium, New York counted once")
            forged_post_is_refused(driver, root, folder)
            print("ok: a form posted by a page of another origin was refused")
            return 0
        finally:
            if driver is not None:
                driver.quit()
            server.terminate()
            server.wait(timeout=START_TIMEOUT_S)


def confirm_address(address):
    with tempfile.TemporaryDirectory() as folder:
        driver = browser(folder)
        try:
            cells, _, _ = confirm(driver, address)
            assert int(cells[1]) >= 1, cells
            print(f"ok: confirmed {address} in Chromium: {cells}")
            return 0
        finally:
            driver.quit()


def main():
    if not (os.path.exists(CHROMEDRIVER) and os.path.exists(CHROMIUM)):
        print("skipped: chromium or chromium-driver is not installed; scripts/setup installs them")
        return SKIPPED
    if sys.argv[1] == "--confirm":
        return confirm_address(sys.argv[2])
    return run_own_server(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
