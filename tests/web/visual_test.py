#!/usr/bin/env python3
"""Plays a program's recorded visual test in its page in headless Chromium:
the script and its reference pictures go into the page's files, the driver
compiled into the program holds every `expect` frame against them, and the
test passes when the program ends with exit code 0. The pictures the driver
leaves beside a failing reference (the frame and the difference) are copied
to OUT.

    visual_test.py SITE REPO PAGE SCRIPT OUT

SCRIPT is the script's path in the repository (tests/visual/boxshot/boxshot.script)."""
import re
import sys
from pathlib import Path

from page_driver import Browser


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    site, repo, page, script, out = sys.argv[1:]
    script_path = Path(repo) / script
    references = re.findall(r"^\d+ expect (\S+)", script_path.read_text(), re.M)
    folder = Path(script).parent.as_posix()
    files = [script] + [f"{folder}/{name}" for name in references]
    browser = Browser(site, repo)
    try:
        browser.open(page, {"VELMORA_SCRIPT": f"/test/{script_path.name}",
                            "VELMORA_MESSAGE_BOX": "stderr"})
        browser.put_files("/test", files)
        browser.start()
        code = browser.ended(600)
        print(browser.output())
        left = [f for f in browser.list_files("/test") if f.endswith(".png") and f not in references]
        if left:
            Path(out).mkdir(parents=True, exist_ok=True)
            for name in left:
                (Path(out) / name).write_bytes(browser.read_file(f"/test/{name}"))
            print(f"pictures of the failing frames: {', '.join(str(Path(out) / n) for n in left)}")
    finally:
        browser.close()
    print(f"{page}: exit code {code}")
    sys.exit(0 if code == 0 else 1)


if __name__ == "__main__":
    main()
