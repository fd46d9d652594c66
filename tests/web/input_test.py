#!/usr/bin/env python3
"""Real input in the browser: keys, clicks and drags sent through the DevTools
protocol reach the program as the same virtual keys and client points as on
X11 (the driver's recorder, compiled into the program, writes down what the
program was given); the run-time error path shows its box in the page and
ends with exit code 217; a missing texture behaves as on Linux.

    input_test.py SITE REPO CASE      CASE: keys, mouse, error, missing-texture"""
import sys

from page_driver import Browser

# DOM code, key, Windows key code as the browser sends them; the name the
# recording gives the virtual key (as the X11 backend's table makes it).
KEYS = [
    ("KeyW", "w", 87, "W"),
    ("KeyZ", "z", 90, "Z"),
    ("Digit7", "7", 55, "7"),
    ("Space", " ", 32, "Space"),
    ("ArrowLeft", "ArrowLeft", 37, "Left"),
    ("ArrowDown", "ArrowDown", 40, "Down"),
    ("ShiftLeft", "Shift", 16, "Shift"),
    ("ControlRight", "Control", 17, "Control"),
    ("Enter", "Enter", 13, "Return"),
    ("Home", "Home", 36, "Home"),
    ("F3", "F3", 114, "F3"),
    ("Numpad5", "5", 101, "101"),   # VK_NUMPAD5, as X11 gives it with Num Lock on
    ("Minus", "-", 189, "189"),     # VK_OEM_MINUS of a US layout
]


def recorded(browser, actions):
    """Runs the window example live, does `actions`, ends it with Escape and
    gives the recorded lines without their frame numbers."""
    browser.open("window", {"VELMORA_RECORD": "/out/session.script"})
    browser.evaluate("Module.FS.mkdirTree('/out'), true")
    browser.start()
    browser.until("Module.firstFrameAt", 60)
    actions(browser)
    browser.key("Escape", "Escape", 27, True)
    browser.key("Escape", "Escape", 27, False)
    code = browser.ended(60)
    if code != 0:
        sys.exit(f"the window example ended with {code}:\n{browser.output()}")
    text = browser.read_file("/out/session.script").decode()
    return [line.split(" ", 1)[1] for line in text.splitlines() if line and line[0] != "#"]


def check(failures, lines, expected):
    if expected not in lines:
        failures.append(f"'{expected}' not recorded")


def keys(browser):
    failures = []

    def press_all(b):
        for code, key, vk, _ in KEYS:
            b.key(code, key, vk, True)
            b.key(code, key, vk, False)

    lines = recorded(browser, press_all)
    for code, _, _, name in KEYS:
        for state in ("down", "up"):
            if f"key {state} {name}" not in lines:
                failures.append(f"{code}: 'key {state} {name}' not recorded")
    return failures, lines


def mouse(browser):
    def act(b):
        b.mouse("mouseMoved", 100, 80)
        b.mouse("mousePressed", 100, 80, "left", 1)
        b.mouse("mouseReleased", 100, 80, "left", 0)
        b.mouse("mousePressed", 200, 120, "right", 2)
        b.mouse("mouseReleased", 200, 120, "right", 0)
        # A drag with the left button.
        b.mouse("mousePressed", 50, 60, "left", 1)
        for step in range(1, 5):
            b.mouse("mouseMoved", 50 + 10 * step, 60 + 5 * step, "left", 1)
        b.mouse("mouseReleased", 90, 80, "left", 0)
        b.mouse("mouseWheel", 90, 80, delta_y=-120)

    lines = recorded(browser, act)
    failures = []
    for expected in ("mouse down left 100 80", "mouse up left 100 80",
                     "mouse down right 200 120", "mouse up right 200 120",
                     "mouse down left 50 60", "mouse up left 90 80"):
        check(failures, lines, expected)
    if not any(l.startswith("mouse move 8") or l == "mouse move 90 80" for l in lines):
        failures.append("the drag's motion was not recorded")
    return failures, lines


def error(browser):
    """A texture file shorter than its header: mirrorwell's read error."""
    browser.open("mirrorwell")
    browser.evaluate("Module.FS.writeFile('/pietre.bmp', new Uint8Array([66, 77, 0, 0])), true")
    browser.start()
    browser.until("!!document.querySelector('dialog.velmora-box')", 60)
    title = browser.evaluate("document.querySelector('dialog.velmora-box h2').textContent")
    text = browser.evaluate("document.querySelector('dialog.velmora-box p').textContent")
    failures = []
    if title != "Error" or not text.startswith("Read error: "):
        failures.append(f"the box says '{title}: {text}'")
    if browser.evaluate("velmora.ended"):
        failures.append("the program ended before the box was closed")
    # Close the box as a person would: a click on its button.
    x, y = browser.evaluate("(() => { const r = document.querySelector('dialog.velmora-box button')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", session=True, type=kind, x=x, y=y, button="left",
                     buttons=1 if kind == "mousePressed" else 0, clickCount=1)
    code = browser.ended(60)
    if code != 217:
        failures.append(f"exit code {code}, not 217")
    status = browser.evaluate("document.getElementById('velmora-status').textContent")
    if "217" not in status:
        failures.append(f"the page says '{status}'")
    return failures, browser.output().splitlines()


def missing_texture(browser):
    """mirrorwell without its textures runs on, as on Linux."""
    browser.open("mirrorwell", {"VELMORA_FRAMES": "30"})
    browser.evaluate("['/nubi.bmp', '/pietre.bmp', '/floor09.bmp'].forEach(f => Module.FS.unlink(f)), true")
    browser.start()
    code = browser.ended(120)
    failures = [] if code == 0 else [f"exit code {code}"]
    if browser.evaluate("!!document.querySelector('dialog.velmora-box')"):
        failures.append("a box was shown")
    return failures, browser.output().splitlines()


CASES = {"keys": keys, "mouse": mouse, "error": error, "missing-texture": missing_texture}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        sys.exit(__doc__)
    site, repo, case = sys.argv[1:]
    browser = Browser(site, repo)
    try:
        failures, lines = CASES[case](browser)
    finally:
        browser.close()
    if failures:
        print("\n".join(lines))
        print("\n".join(failures))
        sys.exit(1)
    print(f"{case}: as expected")


if __name__ == "__main__":
    main()
