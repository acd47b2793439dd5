#!/usr/bin/env python3
"""CJK paging benchmark: the real client under its own Xvfb pages through a history of distinct
CJK characters, so nearly every page shows hundreds of characters never drawn before, each of
which needs a glyph from a fallback font. Frames are logged by the flood benchmark's probe.

Run on demand, in a network namespace of its own (the server takes 127.0.0.1:50412):

    unshare -n bash -c 'ip link set lo up && bench/flood/cjk_paging_bench.py build/default'

Per content scale (1 and 2, through Xft.dpi), and per run: the client logs in, the server sends
one history of rows of distinct characters from U+4E00 on, the window is sized so that a page
shows about --page-chars of them, the list gets the focus and goes Home; then Page Down is
pressed once per page, each time after the window has gone quiet (no frame for 1.5 s). Figures:
  page      from the Page Down (just before xdotool is started, so a few ms of its start are
            included) to the last frame drawn for that page
  gap       the longest stretch without a frame while a page was being drawn
  rss       resident memory before the first Page Down and after the last one
Each run prints its pages over 50 ms; the summary gives min and median over the runs.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402
from chat_server import int32, string  # noqa: E402
from flood_bench import Build, Program, Server, summary, xdotool  # noqa: E402

FIRST = 0x4E00
SLOW_PAGE = 0.050  # seconds: the goal for a page on which the texture does not grow
QUIET = 1.5  # seconds without a frame after which a page counts as drawn


class History:
    """The server's one history: rows of `row_chars` distinct characters, `total` in all."""

    def __init__(self, total, row_chars):
        rows = []
        for start in range(0, total, row_chars):
            text = "".join(chr(FIRST + c) for c in range(start, min(total, start + row_chars)))
            rows.append(string(b"server") + string(text.encode()))
        self.rows = len(rows)
        self.header = int32(2) + int32(len(rows))
        self.chunk = b"".join(rows)
        self.repeats = 1
        self.trailer = b""


class ContentScale:
    """Xft.dpi on the display, held while a connection of ours keeps the root's resources."""

    def __init__(self, xvfb, scale):
        self.xvfb, self.holder = xvfb, None
        if scale == 1:
            return
        self.holder = subprocess.Popen(["xprop", "-root", "-spy"], stdout=subprocess.DEVNULL,
                                       env=xvfb.env)
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {96 * scale}\n",
                       text=True, check=True, env=xvfb.env)

    def close(self):
        if self.holder is None:
            return
        subprocess.run(["xrdb", "-nocpp", "-remove"], input="Xft.dpi\n", text=True, check=True,
                       env=self.xvfb.env)
        self.holder.kill()
        self.holder.wait()


def log_in(xvfb, client, server):
    client.wait_window()
    client.wait_quiet()
    xdotool(xvfb, "key", "Tab")
    xdotool(xvfb, "type", "--delay", "20", "bench")
    xdotool(xvfb, "key", "Return")
    server.wait(lambda: server.logins == 1, "no log-in")
    client.wait_quiet()


def size_for_page(xvfb, client, page_rows):
    """Resizes the window so that the list shows page_rows rows (as near as its minimum size
    allows); returns the rows it shows."""
    client.wait_quiet(quiet=QUIET)  # the whole history is in
    rows = harness.list_rows(client.screenshot())
    for _ in range(3):
        if len(rows) == page_rows or len(rows) < 2:
            break
        geometry = dict(line.split("=", 1) for line in xvfb.run(
            "xdotool", "getwindowgeometry", "--shell", str(client.window)).decode().split())
        pitch = rows[1].top - rows[0].top
        xdotool(xvfb, "windowsize", str(client.window), geometry["WIDTH"],
                str(int(geometry["HEIGHT"]) + (page_rows - len(rows)) * pitch))
        client.wait_quiet(quiet=QUIET)
        rows = harness.list_rows(client.screenshot())
    print(f"  window sized: {len(rows)} rows shown", file=sys.stderr)
    return rows


def page_through(xvfb, client, pages):
    """Presses Page Down `pages` times; gives [(page seconds, longest gap seconds)]."""
    results = []
    for _ in range(pages):
        pressed = time.monotonic()
        xdotool(xvfb, "key", "Next")
        harness.poll("a frame for the page",
                     lambda: any(t > pressed for t, _ in client.frames()), timeout=30)
        # Longer than any frame gap: a page is done when nothing more is drawn for it.
        client.wait_quiet(quiet=QUIET)
        shown = [t for t, _ in client.frames() if t > pressed]
        gap = max(b - a for a, b in zip([pressed] + shown, shown))
        results.append((shown[-1] - pressed, gap))
    return results


def run_once(xvfb, build, workdir, args, scale):
    history = History(args.chars, args.row_chars)
    server = Server()
    client = Program(xvfb, [build.client], build.probe, workdir)
    try:
        log_in(xvfb, client, server)
        server.send(history)
        rows = size_for_page(xvfb, client, args.page_chars // args.row_chars)
        right = max(r.right for r in rows)
        # A click on a row gives the list the focus, for the keys.
        xdotool(xvfb, "mousemove", "--window", str(client.window), "20",
                str((rows[1].top + rows[1].bottom) // 2))
        xdotool(xvfb, "click", "1")
        xdotool(xvfb, "mousemove", "1279", "1023")
        xdotool(xvfb, "key", "Home")
        client.wait_quiet(quiet=QUIET)
        rss_before, _ = client.memory()
        pages = -(-(history.rows - len(rows)) // len(rows))
        results = page_through(xvfb, client, pages)
        rss_after, peak = client.memory()
        return {"rows": len(rows), "right": right, "pages": results, "rss_before": rss_before,
                "rss_after": rss_after, "peak": peak}
    finally:
        client.stop()
        server.stop()


def report(scale, runs, args):
    print(f"content scale {scale}: {args.chars:,} characters, {runs[0]['rows']} rows of "
          f"{args.row_chars} a page (text reaches x={runs[0]['right']}), {len(runs[0]['pages'])} "
          "pages")
    for n, run in enumerate(runs):
        times = [p for p, _ in run["pages"]]
        slow = [f"{i}:{t * 1000:.0f}" for i, t in enumerate(times) if t > SLOW_PAGE]
        print(f"  run {n}: page median {statistics.median(times) * 1000:.1f} ms, "
              f"max {max(times) * 1000:.1f} ms; over 50 ms (page:ms): {' '.join(slow) or 'none'}")
    for label, pick, unit_scale, unit in (
            ("page med", lambda r: statistics.median(p for p, _ in r["pages"]), 1000, " ms"),
            ("page max", lambda r: max(p for p, _ in r["pages"]), 1000, " ms"),
            ("slow", lambda r: sum(p > SLOW_PAGE for p, _ in r["pages"]), 1, ""),
            ("gap", lambda r: max(g for _, g in r["pages"]), 1000, " ms"),
            ("rss 0", lambda r: r["rss_before"], 1e-6, " MB"),
            ("rss end", lambda r: r["rss_after"], 1e-6, " MB"),
            ("rss +", lambda r: r["rss_after"] - r["rss_before"], 1e-6, " MB"),
            ("peak", lambda r: r["peak"], 1e-6, " MB")):
        print(f"  {label:9} {summary([pick(r) for r in runs], unit_scale, unit)}")
    sys.stdout.flush()


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder, e.g. build/default")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--chars", type=int, default=20_000, help="distinct characters in all")
    parser.add_argument("--row-chars", type=int, default=32, help="characters in a row")
    parser.add_argument("--page-chars", type=int, default=700, help="characters on a page")
    parser.add_argument("--scales", default="1,2", help="comma-separated content scales")
    args = parser.parse_args()
    if args.chars > 0x9FFF - FIRST + 1:
        raise SystemExit("at most 20,992 characters (U+4E00-U+9FFF)")
    build = Build(args.build)
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    for scale in (int(s) for s in args.scales.split(",")):
        xvfb = harness.Xvfb()
        dpi = ContentScale(xvfb, scale)
        try:
            with tempfile.TemporaryDirectory(dir=shm) as workdir:
                runs = [run_once(xvfb, build, workdir, args, scale) for _ in range(args.runs)]
            report(scale, runs, args)
        finally:
            dpi.close()
            xvfb.stop()


if __name__ == "__main__":
    main()
