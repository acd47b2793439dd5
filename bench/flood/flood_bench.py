#!/usr/bin/env python3
"""End-to-end flood benchmark: the real client under its own Xvfb against a loopback server that
sends a precomputed blob, frames logged by a probe preloaded for the run only.

Run on demand, in a network namespace of its own (the server takes 127.0.0.1:50412):

    unshare -n bash -c 'ip link set lo up && bench/flood/flood_bench.py build/default'

Each flood case logs in, sends one message (row 0, grey while pending), then the server sends
the flood followed by the confirmation of that message. Work reaches the window in order, so the
first frame in which row 0 turns white is the first frame drawn with every message stored.
Figures, each from the moment the server starts sending:
  drawn     until that frame was shown
  sent      until the server's last send returned (beside it, the reader's pace)
  read      until the trace showed the confirmation (the reader has consumed every byte)
  gap       the longest stretch without a frame, until drawn
  enter     typing cases: from the Enter key (sent by xdotool once the text is typed) until the
            chat message reached the server
  B/msg     resident memory grown per stored message, once the window is quiet again
  peak      resident peak against resident settled (whole process)
The start-up case compares exec-to-first-frame with that of a bare GLFW window.
"""

import argparse
import os
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402  (Xvfb, screenshots, row finding; it brings tools/chat_server)
from chat_server import (PORT, int32, listen, s_confirmation, string)  # noqa: E402

TEXT_BYTES = 60
SENDER = b"server"
CHUNK_MESSAGES = 100_000  # distinct messages per precomputed chunk; larger floods repeat it
RECORD = struct.Struct("=qii")
TIMEOUT = 600.0


def message_bodies(count):
    """count sender/content pairs with 60-byte texts, numbered so that neighbours differ."""
    filler = b" the quick brown fox jumps over the lazy dog"
    return b"".join(string(SENDER) + string((b"%08d" % i + filler).ljust(TEXT_BYTES, b".")
                                             [:TEXT_BYTES]) for i in range(count))


class Flood:
    """What the server sends after the first message: header, chunk repeated, trailer."""

    def __init__(self, kind, count):
        self.kind, self.count = kind, count
        per_chunk = min(count, CHUNK_MESSAGES)
        if count % per_chunk:
            raise SystemExit(f"{count} is not a multiple of {per_chunk}")
        self.repeats = count // per_chunk
        bodies = message_bodies(per_chunk)
        if kind == "packets":
            body_size = len(bodies) // per_chunk
            self.chunk = b"".join(int32(1) + bodies[i:i + body_size]
                                  for i in range(0, len(bodies), body_size))
            self.header = b""
        else:
            self.chunk = bodies
            self.header = int32(2) + int32(count)
        self.trailer = s_confirmation(0)


class Server:
    """One client: reads its log-in and chat messages (stamped on arrival), sends floods."""

    def __init__(self):
        self.listener = listen("127.0.0.1", PORT)
        self.lock = threading.Condition()
        self.sock = None
        self.chats = []  # (arrival, content, id)
        self.logins = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        try:
            sock, _ = self.listener.accept()
        except OSError:
            return
        with self.lock:
            self.sock = sock
        reader = sock.makefile("rb")
        try:
            while True:
                code = self._int(reader)
                if code == 1:
                    self._string(reader)
                    with self.lock:
                        self.logins += 1
                        self.lock.notify_all()
                elif code == 2:
                    content = self._string(reader)
                    message_id = self._int(reader)
                    with self.lock:
                        self.chats.append((time.monotonic(), content, message_id))
                        self.lock.notify_all()
                else:
                    return
        except (EOFError, OSError):
            return

    @staticmethod
    def _int(reader):
        data = reader.read(4)
        if len(data) < 4:
            raise EOFError
        return struct.unpack("<i", data)[0]

    def _string(self, reader):
        size = self._int(reader)
        data = reader.read(size)
        if len(data) < size:
            raise EOFError
        return data

    def wait(self, predicate, what, timeout=60):
        with self.lock:
            if not self.lock.wait_for(predicate, timeout):
                raise TimeoutError(what)

    def send(self, flood):
        """Sends the whole flood; returns the monotonic times of its start and end."""
        start = time.monotonic()
        self.sock.sendall(flood.header)
        for _ in range(flood.repeats):
            self.sock.sendall(flood.chunk)
        self.sock.sendall(flood.trailer)
        return start, time.monotonic()

    def stop(self):
        for s in (self.sock, self.listener):
            if s is not None:
                try:
                    s.shutdown(socket.SHUT_RDWR)  # wakes a thread blocked in accept
                except OSError:
                    pass
                s.close()


class Program:
    """A program under the frame probe. Its standard output goes to a file (a pipe would pace the
    reader by our own reading), which is watched for one marker whose arrival time is kept."""

    def __init__(self, xvfb, argv, probe, workdir, marker=None):
        self.log = os.path.join(workdir, "frames")
        self.control = os.path.join(workdir, "control")
        self.out = os.path.join(workdir, "stdout")
        if os.path.exists(self.log):
            os.unlink(self.log)
        with open(self.control, "wb") as f:
            f.write(bytes(16))
        env = dict(xvfb.env, LD_PRELOAD=probe, FRAME_PROBE_LOG=self.log,
                   FRAME_PROBE_CONTROL=self.control)
        env.pop("TOOLKIT_THEME", None)
        self.marker, self.marker_time = marker, None
        self.started = time.monotonic()
        with open(self.out, "wb") as out:
            self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.DEVNULL, env=env)
        self.watch = threading.Thread(target=self._watch, daemon=True)
        self.watch.start()
        self.xvfb, self.window = xvfb, None

    def _watch(self):
        if not self.marker:
            return
        tail = b""
        with open(self.out, "rb") as f:
            while self.proc.poll() is None:
                chunk = f.read()
                if not chunk:
                    time.sleep(0.002)
                    continue
                if self.marker in tail + chunk:
                    self.marker_time = time.monotonic()
                    return
                tail = chunk[-len(self.marker):]

    def frames(self):
        """[(time, white)] of every swap so far."""
        try:
            with open(self.log, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        data = data[:len(data) - len(data) % RECORD.size]
        return [(t / 1e9, white) for t, white, _ in RECORD.iter_unpack(data)]

    def probe(self, left, top, width, height):
        with open(self.control, "r+b") as f:
            f.write(struct.pack("=iiii", left, top, width, height))

    def wait_window(self):
        def probe():
            if self.proc.poll() is not None:
                raise RuntimeError(f"the program ended ({self.proc.returncode})")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.proc.pid)], env=self.xvfb.env, capture_output=True)
            return found.stdout.split()
        self.window = int(harness.poll("window", probe)[0])

    def wait_quiet(self, quiet=0.3, timeout=TIMEOUT):
        """Waits until no frame has been shown for `quiet` seconds."""
        def probe():
            frames = self.frames()
            return frames and time.monotonic() - frames[-1][0] >= quiet
        harness.poll("a quiet window", probe, timeout)

    def memory(self):
        """(resident, resident peak) in bytes."""
        fields = {}
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                fields[key] = value
        return (int(fields["VmRSS"].split()[0]) * 1024, int(fields["VmHWM"].split()[0]) * 1024)

    def screenshot(self):
        xwd = self.xvfb.run("xwd", "-silent", "-id", str(self.window))
        return harness.Image(self.xvfb.run("convert", "xwd:-", "ppm:-", stdin=xwd))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.watch.join(10)


def xdotool(xvfb, *args):
    xvfb.run("xdotool", *args)


def log_in_with_a_pending_row(xvfb, client, server):
    """Logs in and sends one message; the probe then watches its row (row 0), grey while pending."""
    client.wait_window()
    client.wait_quiet()
    xdotool(xvfb, "key", "Tab")  # nothing has the focus at start
    xdotool(xvfb, "type", "--delay", "20", "bench")
    xdotool(xvfb, "key", "Return")
    server.wait(lambda: server.logins == 1, "no log-in")
    client.wait_quiet()
    xdotool(xvfb, "key", "Tab")  # the message entry
    xdotool(xvfb, "type", "--delay", "20", "m")
    xdotool(xvfb, "key", "Return")
    server.wait(lambda: len(server.chats) == 1, "no first message")
    xdotool(xvfb, "mousemove", "1279", "1023")  # off the window: no hover frames
    client.wait_quiet()
    rows = harness.poll("row 0 in grey", lambda: harness.list_rows(client.screenshot()))
    if rows[0].brightest != 150:
        raise RuntimeError(f"row 0 is not pending: {rows}")
    client.probe(0, rows[0].top, rows[0].right + 1, rows[0].bottom - rows[0].top)
    client.wait_quiet()


def start_typist(xvfb):
    """Types a message and Enter shortly after the flood starts; the dict gets Enter's time."""
    typed = {}

    def type_during_flood():
        time.sleep(0.05)
        xdotool(xvfb, "type", "--delay", "5", "typed during the flood")
        typed["enter"] = time.monotonic()
        xdotool(xvfb, "key", "Return")
    typist = threading.Thread(target=type_during_flood)
    typist.start()
    return typist, typed


def flood_case(xvfb, build, workdir, flood, typing):
    server = Server()
    client = Program(xvfb, [build.client], build.probe, workdir,
                     marker=b"message 0 confirmed\n")
    try:
        log_in_with_a_pending_row(xvfb, client, server)
        rss_before, _ = client.memory()
        if typing:
            typist, typed = start_typist(xvfb)
        start, sent = server.send(flood)

        def drawn():
            return next((t for t, white in client.frames() if white and t > start), None)
        drawn_at = harness.poll("row 0 drawn white", drawn, TIMEOUT)
        if typing:
            typist.join()
            server.wait(lambda: len(server.chats) == 2, "no typed message", TIMEOUT)
        client.wait_quiet()
        rss, peak = client.memory()
        shown = [t for t, _ in client.frames() if start < t <= drawn_at]
        result = {
            "drawn": drawn_at - start,
            "sent": sent - start,
            "read": (client.marker_time or float("nan")) - start,
            "gap": max(b - a for a, b in zip([start] + shown, shown)),
            "frames": len(shown),
            "B/msg": (rss - rss_before) / flood.count,
            "rss": rss,
            "peak": peak,
        }
        if typing:
            arrival = server.chats[1][0]
            result["enter"] = arrival - typed["enter"]
            result["enter_in_flood"] = arrival <= drawn_at
        return result
    finally:
        client.stop()
        server.stop()


def first_frame(xvfb, build, workdir, program):
    server = Server()
    program = Program(xvfb, [program], build.probe, workdir)
    try:
        frames = harness.poll("first frame", program.frames)
        return frames[0][0] - program.started
    finally:
        program.stop()
        server.stop()


def summary(values, scale=1.0, unit=""):
    values = [v * scale for v in values]
    return f"min {min(values):8.3f}{unit}  median {statistics.median(values):8.3f}{unit}"


def report_flood(name, results):
    print(f"{name}:")
    for key, scale, unit in (("drawn", 1, " s"), ("sent", 1, " s"), ("read", 1, " s"),
                             ("gap", 1000, " ms"), ("frames", 1, ""), ("B/msg", 1, " B")):
        print(f"  {key:8} {summary([r[key] for r in results], scale, unit)}")
    if "enter" in results[0]:
        late = sum(not r["enter_in_flood"] for r in results)
        note = f"  ({late} of {len(results)} arrived after the flood was drawn)" if late else ""
        print(f"  {'enter':8} {summary([r['enter'] for r in results], 1000, ' ms')}{note}")
    peaks = [r["peak"] / r["rss"] for r in results]
    peak_mb = max(r["peak"] for r in results) / 1e6
    settled_mb = min(r["rss"] for r in results) / 1e6
    print(f"  {'peak':8} {summary(peaks, 1, 'x')}"
          f"  (peak {peak_mb:.0f} MB, settled {settled_mb:.0f} MB)")
    sys.stdout.flush()


def report_startup(client, base):
    print("exec to first frame:")
    print(f"  client   {summary(client, 1000, ' ms')}")
    print(f"  bare     {summary(base, 1000, ' ms')}")
    ratio = statistics.median(client) / statistics.median(base)
    print(f"  ratio    median {ratio:.2f}x  min {min(client) / min(base):.2f}x")


class Build:
    def __init__(self, folder):
        self.client = os.path.join(folder, "client", "tarnwicke")
        self.probe = os.path.abspath(os.path.join(folder, "bench", "flood", "libframe_probe.so"))
        self.bare = os.path.join(folder, "bench", "flood", "bare_window")


def main():
    # Stopped from outside: still stop the display, the server and the client.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder, e.g. build/default")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=1_000_000, help="messages per flood")
    parser.add_argument("--big", type=int, default=10_000_000,
                        help="messages in the memory-peak history (0: skip)")
    parser.add_argument("--cases", default="packets,history,typing,startup",
                        help="comma-separated: packets, history, typing, big, startup")
    args = parser.parse_args()
    build = Build(args.build)
    cases = args.cases.split(",")
    if args.big and "big" not in cases and args.cases == parser.get_default("cases"):
        cases.append("big")
    floods = {"packets": ("packets", args.count, False),
              "history": ("history", args.count, False),
              "typing": ("history", args.count, True),
              "big": ("history", args.big, False)}

    xvfb = harness.Xvfb()
    try:
        shm = "/dev/shm" if os.path.isdir("/dev/shm") else None  # the client's output, off disk
        with tempfile.TemporaryDirectory(dir=shm) as workdir:
            for case in cases:
                if case == "startup":
                    report_startup(
                        [first_frame(xvfb, build, workdir, build.client) for _ in range(args.runs)],
                        [first_frame(xvfb, build, workdir, build.bare) for _ in range(args.runs)])
                    continue
                kind, count, typing = floods[case]
                flood = Flood(kind, count)
                runs = 1 if case == "big" else args.runs
                results = [flood_case(xvfb, build, workdir, flood, typing) for _ in range(runs)]
                label = f"{count:,} {'packets' if kind == 'packets' else 'history'}"
                report_flood(label + (", typing" if typing else ""), results)
    finally:
        xvfb.stop()


if __name__ == "__main__":
    main()
