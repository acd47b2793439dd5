#!/usr/bin/env python3
"""Smoke test of the real driver on an X display (run it under tools/with-xvfb).

usage: gui_smoke_test.py DEMO WM_CLOSE

The demo is a window with a label and an entry that prints "submitted: TEXT" for each Enter and
"closed" once its loop returns. Checked: typed text arrives; the window's minimum size is its
content's, and new, larger content grows a window at the old minimum; a WM_DELETE_WINDOW message
ends the program with status 0; so does each console quit signal; at twice the display's DPI the
window opens at twice the size; without a display the program says so and ends with status 1.
"""
import os
import queue
import re
import signal
import subprocess
import sys
import threading
import time

DEADLINE = 30.0  # seconds; generous, so slow sanitizer builds pass too
POLL = 0.02


class Demo:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
        self.lines = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._pump, args=(self.proc.stdout, self.lines.put),
                         daemon=True).start()
        threading.Thread(target=self._pump, args=(self.proc.stderr, self.stderr.append),
                         daemon=True).start()

    @staticmethod
    def _pump(stream, sink):
        for line in stream:
            sink(line.rstrip("\n"))

    def fail(self, message):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        raise AssertionError(message + "\nstderr:\n" + "\n".join(self.stderr))

    def expect_line(self, wanted):
        try:
            line = self.lines.get(timeout=DEADLINE)
        except queue.Empty:
            self.fail(f"no line {wanted!r} within {DEADLINE} s")
        if line != wanted:
            self.fail(f"got line {line!r}, wanted {wanted!r}")

    def window(self):
        """Polls for the demo's visible window and returns its id."""
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                self.fail(f"demo ended with status {self.proc.returncode} before its window showed")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.proc.pid)], capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(POLL)
        self.fail("no visible window")

    def expect_clean_end(self):
        try:
            status = self.proc.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.fail("demo did not end")
        self.expect_line("closed")
        if status != 0:
            self.fail(f"exit status {status}, wanted 0")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def window_size(window):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True).stdout
    size = dict(line.split("=", 1) for line in geometry.split())
    return int(size["WIDTH"]), int(size["HEIGHT"])


def minimum_size(window):
    """The minimum size in the window's WM_NORMAL_HINTS, as (width, height)."""
    hints = subprocess.run(["xprop", "-id", window, "WM_NORMAL_HINTS"], capture_output=True,
                           text=True, check=True).stdout
    found = re.search(r"program specified minimum size: (\d+) by (\d+)", hints)
    if not found:
        raise AssertionError(f"no minimum size in {hints!r}")
    return int(found[1]), int(found[2])


def shrink_to_minimum(window):
    """Makes the window as small as its size hints allow, as a user would."""
    smallest = minimum_size(window)
    xdotool("windowsize", window, *map(str, smallest))
    poll(lambda: window_size(window) == smallest, f"window at its minimum size {smallest}")


def click_entry(window):
    # The entry is the bottom row of the window, which is at its content's minimum size.
    width, height = window_size(window)
    xdotool("mousemove", "--window", window, str(width // 2), str(height - 6), "click", "1")


def submit(demo, window, text):
    click_entry(window)
    xdotool("type", "--delay", "5", text)
    # key sends the press and release back to back: both reach the program in one burst.
    xdotool("key", "Return")
    demo.expect_line("submitted: " + text)


def poll(condition, what):
    end = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > end:
            raise AssertionError(what)
        time.sleep(POLL)


def typed_text_arrives_and_window_close_ends(demo_path, wm_close):
    demo = Demo(demo_path)
    demo.expect_line("ready")
    window = demo.window()
    shrink_to_minimum(window)
    for text in ["hello world", "second line 2"]:
        submit(demo, window, text)
    before = window_size(window)
    submit(demo, window, "grow")
    poll(lambda: all(a > b for a, b in zip(window_size(window), before)),
         f"window stayed near {before} after larger content")
    if window_size(window) != minimum_size(window):
        raise AssertionError(f"window {window_size(window)} grew past its new minimum "
                             f"{minimum_size(window)}")
    submit(demo, window, "in the new view")
    subprocess.run([wm_close, window], check=True)
    demo.expect_clean_end()


def console_quit_ends(demo_path, signum):
    demo = Demo(demo_path)
    demo.expect_line("ready")
    demo.window()
    os.kill(demo.proc.pid, signum)
    demo.expect_clean_end()


def opening_size(demo_path):
    demo = Demo(demo_path)
    demo.expect_line("ready")
    size = window_size(demo.window())
    os.kill(demo.proc.pid, signal.SIGINT)
    demo.expect_clean_end()
    return size


def window_follows_content_scale(demo_path):
    normal = opening_size(demo_path)
    # Xvfb forgets root window properties once its last client leaves: hold a connection open,
    # and go on only once it is open (xprop prints the property's first value when connected).
    holder = subprocess.Popen(["xprop", "-root", "-spy", "RESOURCE_MANAGER"],
                              stdout=subprocess.PIPE)
    try:
        holder.stdout.readline()
        subprocess.run(["xrdb", "-nocpp", "-merge"], input="Xft.dpi: 192\n", text=True,
                       check=True)
        doubled = opening_size(demo_path)
        subprocess.run(["xrdb", "-nocpp", "-remove"], input="Xft.dpi\n", text=True, check=True)
    finally:
        holder.kill()
        holder.wait()
        holder.stdout.close()
    for n, d in zip(normal, doubled):
        if not 1.8 * n <= d <= 2.2 * n:
            raise AssertionError(f"window {normal} at scale 1 but {doubled} at scale 2")


def no_display_fails(demo_path):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    result = subprocess.run([demo_path], env=env, capture_output=True, text=True,
                            timeout=DEADLINE)
    if result.returncode != 1 or not result.stderr.strip() or result.stdout:
        raise AssertionError(f"status {result.returncode}, stdout {result.stdout!r}, "
                             f"stderr {result.stderr!r}")


def main():
    demo_path, wm_close = sys.argv[1:3]
    checks = [("typed text, larger content, then window close", lambda: typed_text_arrives_and_window_close_ends(
        demo_path, wm_close))]
    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        checks.append((f"console quit by {signum.name}",
                       lambda s=signum: console_quit_ends(demo_path, s)))
    checks.append(("window follows the content scale",
                   lambda: window_follows_content_scale(demo_path)))
    checks.append(("no display", lambda: no_display_fails(demo_path)))
    failures = 0
    for name, check in checks:
        try:
            check()
            print(f"ok: {name}")
        except (AssertionError, subprocess.CalledProcessError) as error:
            failures += 1
            print(f"FAILED: {name}: {error}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
