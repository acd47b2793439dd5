"""Runs the real tarnwicke binary under a fresh Xvfb against a scripted chat server.

Every wait polls with a generous deadline (sanitizer builds start slowly); nothing sleeps to
synchronise. Everything started here is stopped here, by its own process handle.
"""

import os
import re
import select
import signal
import subprocess
import sys
import threading
import time

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import chat_server  # noqa: E402  (lives in tools/, shared with tools/run-local)
from chat_server import unread_bytes  # noqa: E402

DEADLINE = 60.0  # seconds, for anything a slow sanitizer build must reach
# The window carries a frame that its platform draws into it (the .exe under Wine): screenshots
# are cut to the content, and the window keeps the size the program gives it.
FRAMED = os.environ.get("TARNWICKE_E2E_FRAMED") == "1"
POLL = 0.05

# Spare keycodes on Xvfb's default map, given characters the map lacks.
EXTRA_KEYS = ["keycode 93 = eacute Eacute", "keycode 97 = odiaeresis Odiaeresis",
              "keycode 120 = U1F600", "keycode 132 = UE000"]  # an emoji, a private-use character


def poll(what, probe, timeout=DEADLINE):
    """Calls probe until it gives something truthy and returns that; raises after `timeout`."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError(what)
        time.sleep(POLL)


class Xvfb:
    """A fresh X server of our own, so no leftover of another run reaches GLFW. -noreset keeps
    the extra keys mapped once no client is connected."""

    def __init__(self):
        self.clipboard = None
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                os.close(read_end)
                self.stop()
                raise RuntimeError("Xvfb gave no display number")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xmodmap"] + [a for key in EXTRA_KEYS for a in ("-e", key)],
                       env=self.env, check=True)

    def run(self, *args, stdin=None):
        return subprocess.run(args, env=self.env, check=True, capture_output=True,
                              input=stdin).stdout

    def set_clipboard(self, text):
        """Makes `text` the CLIPBOARD selection, as UTF-8, and waits until it is served; an xclip
        of our own serves it until the clipboard is set again or the display stops."""
        self._stop_clipboard()
        data = text.encode()
        self.clipboard = subprocess.Popen(
            ["xclip", "-quiet", "-selection", "clipboard", "-target", "UTF8_STRING"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env)
        self.clipboard.stdin.write(data)
        self.clipboard.stdin.close()

        def served():
            return subprocess.run(["xclip", "-o", "-selection", "clipboard", "-target",
                                   "UTF8_STRING"], env=self.env, capture_output=True).stdout
        poll("the clipboard", lambda: served() == data)

    def _stop_clipboard(self):
        if self.clipboard is not None and self.clipboard.poll() is None:
            self.clipboard.kill()
            self.clipboard.wait()

    def stop(self):
        self._stop_clipboard()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Image:
    """A screenshot as 8-bit RGB."""

    def __init__(self, ppm):
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maxval
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":  # a comment runs to the end of its line
                pos = ppm.index(b"\n", pos)
                continue
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:pos + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, right, bottom):
        """The part [left, right) x [top, bottom) as an Image of its own."""
        rows = b"".join(self.data[3 * (y * self.width + left):3 * (y * self.width + right)]
                        for y in range(top, bottom))
        return Image(b"P6 %d %d 255\n" % (right - left, bottom - top) + rows)

    def line(self, y):
        i = 3 * y * self.width
        row = self.data[i:i + 3 * self.width]
        return [tuple(row[j:j + 3]) for j in range(0, len(row), 3)]


class TextRow:
    """One band of drawn text: its lines [top, bottom), the x of its rightmost inked pixel and
    its brightest grey level (r == g == b)."""

    def __init__(self, top, bottom, right, brightest):
        self.top, self.bottom, self.right, self.brightest = top, bottom, right, brightest

    def __repr__(self):
        return f"TextRow(y={self.top}..{self.bottom}, right={self.right}, max={self.brightest})"


def _differs(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) > 6


EDGE = 3  # columns at either side left out, so a frame around the list is no text
ROW_GAP = 3  # blank lines that end a row of text


def list_rows(image):
    """The text rows of the chat view's message list: the bands of ink above the input row.

    The list's background is the window's top-left pixel. The input row starts at the first line
    in the lower half where most pixels differ from it (the entry's box); lines above it that
    are mostly ink (a frame) count as blank."""
    background = image.pixel(0, 0)
    rows, top, bottom = [], None, None
    right, brightest = -1, -1
    y = 0
    for y in range(image.height):
        line = image.line(y)
        inked = [x for x in range(EDGE, image.width - EDGE) if _differs(line[x], background)]
        mostly_ink = len(inked) > image.width // 2
        if mostly_ink and y >= image.height // 2:
            break  # the input row
        if inked and not mostly_ink:
            if top is None:
                top, right, brightest = y, -1, -1
            bottom = None
            right = max(right, inked[-1])
            greys = [line[x][0] for x in inked if line[x][0] == line[x][1] == line[x][2]]
            brightest = max([brightest] + greys)
        elif top is not None:
            # A glyph's parts may stand apart by a blank line or two (the dot of an i, an
            # accent); rows stand further apart than that.
            bottom = y if bottom is None else bottom
            if y - bottom >= ROW_GAP:
                rows.append(TextRow(top, bottom, right, brightest))
                top, bottom = None, None
    if top is not None:
        rows.append(TextRow(top, y if bottom is None else bottom, right, brightest))
    return rows


def row_band(image, row):
    """The screenshot's band of one row, across the whole width."""
    return image.crop(0, row.top, image.width, row.bottom)


def rows_drawn_unlike(client, count, first, second):
    """A probe: the list shows `count` rows and rows `first` and `second` look different."""
    def probe():
        image = client.screenshot()
        rows = list_rows(image)
        return len(rows) == count and (row_band(image, rows[first]).data
                                       != row_band(image, rows[second]).data)
    return probe


def scroll_thumb(image, bottom, bar_width=12):
    """The scroll bar's thumb in the lines [0, bottom) of a list that spans the image's width:
    (top, end) of the longest run of pixels off the background in the bar's middle column."""
    x, background = image.width - bar_width // 2, image.pixel(0, bottom // 2)
    best, start = (0, 0), None
    for y in range(bottom + 1):
        inked = y < bottom and _differs(image.pixel(x, y), background)
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            best = max(best, (start, y), key=lambda run: run[1] - run[0])
            start = None
    return best


def client_area(image):
    """The window's content inside a frame that the platform draws into the window itself (Wine
    does, in an unmanaged window): the background-coloured region around a point of the chat
    view's empty list, grown up and sideways to the frame; the frame is as thick at the bottom
    as at the sides."""
    x, y = image.width * 3 // 4, image.height // 3
    background = image.pixel(x, y)
    while y > 0 and image.pixel(x, y - 1) == background:
        y -= 1
    left = x
    while left > 0 and image.pixel(left - 1, y) == background:
        left -= 1
    right = x
    while right < image.width and image.pixel(right, y) == background:
        right += 1
    return image.crop(left, y, right, image.height - left)


def input_row_top(image):
    """The first line of the input row (see list_rows)."""
    background = image.pixel(0, 0)
    for y in range(image.height // 2, image.height):
        line = image.line(y)
        if sum(_differs(p, background) for p in line) > image.width // 2:
            return y
    raise AssertionError("no input row in the screenshot")


class Client:
    """The tarnwicke process, its standard streams gathered as they come."""

    def __init__(self, xvfb, extra_env=None, stdout_unread=False):
        """stdout_unread: standard output is a pipe that nobody reads (see unread_stdout)."""
        self.xvfb = xvfb
        env = dict(xvfb.env)
        env.pop("TOOLKIT_THEME", None)
        env.update(extra_env or {})
        self._unread = None
        stdout = subprocess.PIPE
        if stdout_unread:
            self._unread, stdout = os.pipe()
        self.proc = subprocess.Popen([os.environ["TARNWICKE_BIN"]], stdin=subprocess.DEVNULL,
                                     stdout=stdout, stderr=subprocess.PIPE, env=env)
        if stdout_unread:
            os.close(stdout)
        self._lock = threading.Lock()
        self._out = {"stdout": bytearray(), "stderr": bytearray()}
        self._readers = [
            threading.Thread(target=self._gather, args=(self.proc.stderr, "stderr"), daemon=True),
        ]
        if not stdout_unread:
            self._readers.append(threading.Thread(target=self._gather,
                                                  args=(self.proc.stdout, "stdout"), daemon=True))
        for reader in self._readers:
            reader.start()
        self.window = None

    def _gather(self, stream, name):
        for chunk in iter(lambda: stream.read1(65536), b""):
            with self._lock:
                self._out[name] += chunk

    def unread_stdout(self):
        """The bytes waiting in the standard output pipe that nobody reads."""
        return unread_bytes(self._unread)

    @property
    def stdout(self):
        with self._lock:
            return bytes(self._out["stdout"])

    @property
    def stderr(self):
        with self._lock:
            return bytes(self._out["stderr"])

    def wait_stdout(self, expected, timeout=DEADLINE):
        """Waits until standard output is exactly `expected` (bytes)."""
        try:
            poll("stdout", lambda: self.stdout == expected, timeout)
        except TimeoutError:
            raise AssertionError(f"stdout is {self.stdout!r}, waited for {expected!r}") from None

    def visible_windows(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                               env=self.xvfb.env, capture_output=True)
        return [int(w) for w in found.stdout.split()]

    def wait_window(self):
        def probe():
            if self.proc.poll() is not None:
                raise AssertionError(f"the client ended ({self.proc.returncode}) before its "
                                     f"window showed; stderr {self.stderr!r}")
            return self.visible_windows()
        self.window = poll("the client's window", probe)[0]
        return self.window

    def wait_drawn(self, below=32):
        """Waits until the window shows text (a near-white pixel) lower than `below` pixels, past
        any title bar: the event loop then runs and takes input."""
        def drawn():
            image = self.whole_window()
            return any(min(max(image.line(y), key=min)) >= 200 for y in range(below, image.height))
        poll("the window's first frame", drawn)

    def resize(self, width, height):
        """Resizes the window as a user would and waits until it is drawn at that size. A framed
        window's size belongs to its platform (a resize from X does not last under Wine): there
        it only waits for the first frame, and scenarios rely on the size the program gives."""
        if FRAMED:
            self.wait_drawn()
            return None
        self.xvfb.run("xdotool", "windowsize", str(self.window), str(width), str(height))

        def drawn():
            image = self.screenshot()
            return (image.width, image.height) == (width, height) and image
        return poll(f"the window at {width}x{height}", drawn)

    def title(self):
        return self.xvfb.run("xdotool", "getwindowname", str(self.window)).decode().strip()

    def size_hints(self):
        """The window's WM_NORMAL_HINTS as xprop prints them: one "what: value" line each."""
        text = self.xvfb.run("xprop", "-id", str(self.window), "WM_NORMAL_HINTS").decode()
        return [line.strip() for line in text.splitlines()[1:]]

    def minimum_size(self):
        """The minimum size that the window's size hints give, as (width, height), or None."""
        for line in self.size_hints():
            found = re.fullmatch(r"program specified minimum size: (\d+) by (\d+)", line)
            if found:
                return int(found[1]), int(found[2])
        return None

    # Input, as a user gives it. GLFW focuses its window itself; no window manager needed.
    def key(self, *keys):
        self.xvfb.run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.xvfb.run("xdotool", "type", "--delay", "30", "--", text)

    def key_down(self, key):
        self.xvfb.run("xdotool", "keydown", key)

    def key_up(self, key):
        self.xvfb.run("xdotool", "keyup", key)

    def focus_elsewhere(self):
        """Gives the display's keyboard focus to its root window, as switching to another program
        does: the window is no longer the active one."""
        info = self.xvfb.run("xwininfo", "-root").decode()
        root = re.search(r"Window id: (0x[0-9a-f]+)", info)[1]
        self.xvfb.run("xdotool", "windowfocus", str(int(root, 16)))

    def focus_window(self):
        """Makes the window the active one again."""
        self.xvfb.run("xdotool", "windowfocus", str(self.window))

    def wait_screen(self, what, condition):
        """Waits until a screenshot meets `condition` and the next one is the same (no frame of
        it was still to come), and returns it."""
        last = [None]

        def probe():
            image = self.screenshot()
            settled = last[0] is not None and image.data == last[0].data
            last[0] = image if condition(image) else None
            return settled and image
        return poll(what, probe)

    def click(self, x, y):
        """Clicks at (x, y) inside the window, then moves the pointer off the window."""
        self.xvfb.run("xdotool", "mousemove", "--window", str(self.window), str(x), str(y),
                      "click", "1")
        self.park_pointer()

    def park_pointer(self):
        self.xvfb.run("xdotool", "mousemove", "1279", "1023")  # away from rows and buttons

    def screenshot(self):
        """The window's content (see FRAMED)."""
        image = self.whole_window()
        return client_area(image) if FRAMED else image

    def whole_window(self):
        xwd = self.xvfb.run("xwd", "-silent", "-id", str(self.window))
        return Image(self.xvfb.run("convert", "xwd:-", "ppm:-", stdin=xwd))

    def wait_rows(self, brightest, timeout=DEADLINE):
        """Waits until the list shows rows whose brightest grey levels are `brightest`."""
        seen = []

        def probe():
            seen[:] = list_rows(self.screenshot())
            return [r.brightest for r in seen] == list(brightest)
        try:
            poll("rows", probe, timeout)
        except TimeoutError:
            raise AssertionError(f"rows {seen}, waited for brightest {brightest}") from None
        return seen

    def close_window(self, seen=False):
        """Asks the window to close as a window manager would (WM_DELETE_WINDOW). seen: returns
        only once the program has taken the request from the display (a ping sent after it has
        been answered), so the next step races with nothing before the end of its event loop."""
        subprocess.run([os.environ["TARNWICKE_WM_CLOSE"], *(["--wait"] if seen else []),
                        str(self.window)], env=self.xvfb.env, check=True)

    def interrupt(self):
        self.proc.send_signal(signal.SIGINT)

    def wait_exit(self, timeout=DEADLINE):
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the client did not end; stdout {self.stdout!r}") from None
        for reader in self._readers:
            reader.join(timeout)
        return status

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for reader in self._readers:
            reader.join(DEADLINE)
        if self.proc.stdout is not None:
            self.proc.stdout.close()
        self.proc.stderr.close()
        if self._unread is not None:
            os.close(self._unread)
            self._unread = None
