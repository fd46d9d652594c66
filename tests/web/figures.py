#!/usr/bin/env python3
"""The browser build's figures, per page: the wasm and JavaScript sizes
gzipped, page load to first frame (navigation start to the first present,
served from this machine) and the median time the program worked on a frame.

    figures.py SITE REPO FRAMES PAGE..."""
import gzip
import statistics
import sys
from pathlib import Path

from page_driver import Browser


def gzipped(path):
    return len(gzip.compress(Path(path).read_bytes(), 9)) if Path(path).exists() else 0


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    site, repo, frames, *pages = sys.argv[1:]
    browser = Browser(site, repo)
    try:
        print("page          wasm.gz  js.gz   data.gz  first frame  median frame work")
        for page in pages:
            program = page if page in ("mirrorwell", "boxshot", "spherezone") else page + "_example"
            sizes = [gzipped(Path(site) / f"{program}{s}") for s in (".wasm", ".js", ".data")]
            browser.open(page, {"VELMORA_FRAMES": frames}, wait=False)
            browser.until("velmora.ended", 600, step=0.2)
            first = browser.evaluate("Module.firstFrameAt")
            work = browser.evaluate("Module.frameWork || []")
            median = statistics.median(work[5:]) if len(work) > 5 else float("nan")
            print(f"{page:12s} {sizes[0] / 1024:7.0f}K {sizes[1] / 1024:6.0f}K {sizes[2] / 1024:7.0f}K"
                  f" {first:9.0f} ms {median:9.2f} ms")
    finally:
        browser.close()


if __name__ == "__main__":
    main()
