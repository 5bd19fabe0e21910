"""The server's pages as the page audits (lighthouse_pages.py, axe_pages.py)
see them: one table of pages, each a name and an address on the server, and
a server started with submissions stored and a package to download, so that
every page shows what a visitor sees on a site in use. A new page is one
more row in PAGES."""

import contextlib
import os
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_submit  # noqa: E402  (its server and submission helpers)

PAGES = [
    ("website", "/redir/vexo.htm"),
    ("confirmation", "/cgi-bin/vexo/vexo.exe?price=2.37&state=New%20York"),
    ("results", "/cgi-bin/vexo/vexo.exe"),
    ("state", "/cgi-bin/vexo/vexo.exe?show=CA"),
    ("thank-you", "/cgi-bin/vexo/vexo.exe?thanks=NY-237"),
]
SUBMISSIONS = [("2.37", "New York"), ("2.19", "Texas"), ("2.89", "California"),
               ("2.59", "California"), ("2.30", "NON-US")]
PACKAGE_NAME = "tollvane_1.0.0.0_amd64.deb"
PACKAGE_BYTES = b"A package for the website page to offer.\n" * 1000

# Where scripts/setup installs Lighthouse and axe-core from npm.
TOOLS = os.environ.get("TOLLVANE_TOOLS_DIR") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "tollvane-tools")
NODE_MODULES = os.path.join(TOOLS, "lighthouse", "node_modules")


def missing(tools):
    """One line naming what of tools (name: whether it is there) is missing,
    or None when all are there."""
    absent = [name for name, present in tools.items() if not present]
    if not absent:
        return None
    return f"skipped: no {', no '.join(absent)}; scripts/setup installs them"


@contextlib.contextmanager
def served(binary):
    """Yields (root address, a scratch folder) of a server that runs until
    the block ends. Each page is fetched once first: the server renders the
    results once per change of the figures, on the first request after it,
    and an audit is to see the pages as every later visitor gets them."""
    with tempfile.TemporaryDirectory() as folder:
        downloads = os.path.join(folder, "downloads")
        os.makedirs(downloads)
        with open(os.path.join(downloads, PACKAGE_NAME), "wb") as package:
            package.write(PACKAGE_BYTES)
        server, port = browser_submit.start_server(binary, folder, ["--downloads", downloads])
        try:
            root = f"http://localhost:{port}"
            for price, state in SUBMISSIONS:
                browser_submit.submit_directly(root, price, state)
            for _, path in PAGES:
                with urllib.request.urlopen(root + path) as page:
                    page.read()
            yield root, folder
        finally:
            server.terminate()
            server.wait(timeout=browser_submit.START_TIMEOUT_S)
