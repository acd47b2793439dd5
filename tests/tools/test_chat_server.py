"""The loopback chat server run as a program: clients that leave however they like, and its end.

Each test starts tools/chat_server.py on a free port of 127.0.0.1 and reads its log (standard
error) once it has ended.
"""

import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import chat_server  # noqa: E402

DEADLINE = 30.0  # seconds


class Server:
    """The server as a program; its log (standard error) gathered as it comes, each line without
    its time."""

    def __init__(self, *args):
        self.proc = subprocess.Popen(
            [sys.executable, "-B", os.path.join(TOOLS, "chat_server.py"), "--port", "0", *args],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        first = self.proc.stderr.readline()
        found = re.fullmatch(r"chat server on 127\.0\.0\.1:(\d+)\n", first)
        if not found:
            self.proc.kill()
            raise AssertionError(f"first line {first!r}")
        self.port = int(found.group(1))
        self._lines = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._gather, daemon=True)
        self._reader.start()

    def _gather(self):
        for line in self.proc.stderr:
            with self._lock:
                self._lines.append(re.sub(r"^\d\d:\d\d:\d\d ", "", line.rstrip("\n")))

    def log(self):
        with self._lock:
            return list(self._lines)

    def wait_log(self, count):
        """Waits until the log holds `count` lines past the first and gives them."""
        end = time.monotonic() + DEADLINE
        while len(self.log()) < count:
            if time.monotonic() > end:
                raise AssertionError(f"log {self.log()}, waited for {count} lines")
            time.sleep(0.02)
        return self.log()

    def wait_end(self):
        status = self.proc.wait(DEADLINE)
        self._reader.join(DEADLINE)
        return status

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=DEADLINE)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stderr.close()


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise EOFError(f"{len(data)} of {count} bytes")
        data += chunk
    return data


def log_in(server, name):
    """A client that has logged in and holds the history the server answered with."""
    sock = server.connect()
    sock.sendall(chat_server.c_login(name))
    code, count = struct.unpack("<ii", read_exactly(sock, 8))
    assert code == chat_server.S_HISTORY, code
    for _ in range(2 * count):
        read_exactly(sock, struct.unpack("<i", read_exactly(sock, 4))[0])
    return sock


def reset(sock):
    """Ends the connection with a reset instead of an orderly close."""
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


class ClientsLeaving(unittest.TestCase):
    def test_reset_and_probe_leave_the_server_serving_and_the_log_plain(self):
        server = Server()
        self.addCleanup(server.stop)
        ana = log_in(server, "ana")
        ana.sendall(chat_server.c_message("hi", 0))
        self.assertEqual(read_exactly(ana, 8), chat_server.s_confirmation(0))
        ana.sendall(chat_server.int32(chat_server.C_MESSAGE) + chat_server.int32(10) + b"cut")
        reset(ana)
        server.connect().close()  # a probe: is a server there?

        bo = log_in(server, "bo")  # still served, after both
        bo.sendall(chat_server.c_message("yo", 0))
        self.assertEqual(read_exactly(bo, 8), chat_server.s_confirmation(0))
        bo.close()

        # Lines of different connections may come in any order; bo's round trips gave the
        # reset and the probe time to leave whatever they leave.
        expected = ["log-in: ana", "ana: hi", "left: ana", "log-in: bo", "bo: yo", "left: bo"]
        log = server.wait_log(len(expected))
        self.assertNotIn("Traceback", "\n".join(log))
        self.assertEqual(sorted(log), sorted(expected))


class Linger(unittest.TestCase):
    LINGER = 2.0

    def test_ends_once_no_client_has_been_connected_for_that_long(self):
        server = Server("--linger", str(self.LINGER))
        self.addCleanup(server.stop)
        ana = log_in(server, "ana")
        time.sleep(1.5 * self.LINGER)  # longer than the linger, with a client connected
        self.assertIsNone(server.proc.poll(), "ended with a client connected")
        log_in(server, "bo").close()  # still serving
        ana.close()
        self.assertEqual(server.wait_end(), 0)
        self.assertEqual(server.log()[-1], "no client for 2 s: chat server ends")


if __name__ == "__main__":
    unittest.main()
