#!/usr/bin/env python3
"""A loopback chat server for trying the client and for its end-to-end tests.

Written from the wire format alone and on purpose sharing no code with protocol/: a test peer
must not carry the faults of the code it checks.

Run as a program it is a small real server (default 127.0.0.1:50412): every client that logs in
gets the recent history, each chat message is confirmed to its sender and relayed to the other
clients. With --linger it ends by itself once no client has been connected for that long.
Imported, ScriptedServer gives a test full control: send given bytes, see what came, close when
told.

Wire: 32-bit little-endian signed integers; a string is such a byte count, then the bytes.
Client to server: 1 log-in (name), 2 chat message (content, id).
Server to client: 1 chat message (sender, content), 2 history (count, then that many
sender/content pairs), 3 confirmation (id).
"""

import argparse
import socket
import struct
import sys
import threading
import time

PORT = 50412
HISTORY_KEPT = 50

C_LOGIN, C_MESSAGE = 1, 2
S_MESSAGE, S_HISTORY, S_CONFIRMATION = 1, 2, 3


def int32(value):
    return struct.pack("<i", value)


def string(text):
    data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    return int32(len(data)) + data


def s_message(sender, content):
    return int32(S_MESSAGE) + string(sender) + string(content)


def s_history(pairs):
    return int32(S_HISTORY) + int32(len(pairs)) + b"".join(
        string(sender) + string(content) for sender, content in pairs)


def s_confirmation(message_id):
    return int32(S_CONFIRMATION) + int32(message_id)


def c_login(name):
    return int32(C_LOGIN) + string(name)


def c_message(content, message_id):
    return int32(C_MESSAGE) + string(content) + int32(message_id)


def unread_bytes(fd):
    """How many bytes wait to be read from a socket or pipe (FIONREAD; Unix only)."""
    import fcntl
    import termios
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def listen(host, port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, port))
    sock.listen(8)
    return sock


class ScriptedServer:
    """Accepts one client; a test sends bytes, looks at what arrived and closes when it wants.

    Every wait polls with a deadline; a wait that runs out raises TimeoutError.
    """

    def __init__(self, host="127.0.0.1", port=PORT):
        self._listener = listen(host, port)
        self._lock = threading.Condition()
        self._client = None
        self._received = bytearray()
        self._peer_closed = False
        self._paused = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        try:
            client, _ = self._listener.accept()
        except OSError:
            return  # closed before anyone came
        with self._lock:
            self._client = client
            self._lock.notify_all()
        while True:
            with self._lock:
                self._lock.wait_for(lambda: not self._paused)
            try:
                data = client.recv(65536)
            except OSError:
                data = b""
            with self._lock:
                if not data:
                    self._peer_closed = True
                    self._lock.notify_all()
                    return
                self._received += data
                self._lock.notify_all()

    def _wait(self, predicate, timeout, what):
        with self._lock:
            if not self._lock.wait_for(predicate, timeout):
                raise TimeoutError(f"{what} (received so far: {bytes(self._received).hex(' ')})")

    def wait_client(self, timeout=30):
        self._wait(lambda: self._client is not None, timeout, "no client connected")

    def connected(self):
        with self._lock:
            return self._client is not None

    def send(self, data):
        self.wait_client()
        self._client.sendall(data)

    def send_in_background(self, data, piece=1 << 16):
        """Sends `data` from a thread of its own, a piece at a time, until all is gone or the
        connection ends; gives a function that tells how many bytes have gone so far."""
        self.wait_client()
        client, sent = self._client, [0]

        def run():
            view = memoryview(data)
            try:
                while sent[0] < len(view):
                    sent[0] += client.send(view[sent[0]:sent[0] + piece])
            except OSError:
                pass  # the client went away, or the test stopped the server
        threading.Thread(target=run, daemon=True).start()
        return lambda: sent[0]
    def send_long_message(self, sender, length, fill=b"w"):
        """Sends a chat message whose content is `fill` repeated to `length` bytes, streamed in
        pieces so that the server never holds it whole."""
        piece = fill * (1 << 20)
        self.send(int32(S_MESSAGE) + string(sender) + int32(length))
        view = memoryview(piece)
        while length > 0:
            step = min(length, len(piece))
            self._client.sendall(view[:step])
            length -= step

    def pause_reading(self):
        """Reads nothing more (past a read already waiting) until resume_reading: what the client
        sends waits in the socket, and once that is full, the client's send waits."""
        with self._lock:
            self._paused = True

    def resume_reading(self):
        with self._lock:
            self._paused = False
            self._lock.notify_all()

    def unread(self):
        """How many bytes from the client wait in the socket, not yet read."""
        with self._lock:
            client = self._client
        return unread_bytes(client.fileno()) if client is not None else 0

    def received(self):
        with self._lock:
            return bytes(self._received)

    def wait_received(self, count, timeout=30):
        """Waits until at least `count` bytes have come and returns all that came."""
        self._wait(lambda: len(self._received) >= count, timeout, f"fewer than {count} bytes came")
        return self.received()

    def wait_peer_closed(self, timeout=30):
        self._wait(lambda: self._peer_closed, timeout, "the client did not close")
        return self.received()

    def close_client(self):
        """Ends the conversation in an orderly way (the client reads the end of the stream)."""
        with self._lock:
            client = self._client
        if client is not None:
            try:
                client.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            client.close()

    def stop(self):
        self.resume_reading()
        self.close_client()
        self._listener.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class _Peer:
    def __init__(self, sock):
        self.sock = sock
        self.name = None  # set by the log-in
        self.send_lock = threading.Lock()

    def send(self, data):
        with self.send_lock:
            try:
                self.sock.sendall(data)
            except OSError:
                pass  # its own reader notices and drops it


class RealServer:
    """Confirms each chat message to its sender and relays it to every other logged-in client."""

    def __init__(self, host="127.0.0.1", port=PORT, log=sys.stderr):
        self._listener = listen(host, port)
        self.port = self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._peers = []  # logged in
        self._connected = 0  # every open connection, logged in or not
        self._idle_since = time.monotonic()
        self._history = []  # (sender, content) as bytes, the newest last
        self._log = log

    def serve(self, linger=None):
        """Serves until `linger` seconds have passed with no client connected; for ever when
        linger is None."""
        if linger is not None:
            self._listener.settimeout(min(max(linger, 0.05), 1.0))
        while True:
            try:
                sock, address = self._listener.accept()
            except socket.timeout:
                if self._idle_for() >= linger:
                    return
                continue
            sock.settimeout(None)
            with self._lock:
                self._connected += 1
            threading.Thread(target=self._serve, args=(_Peer(sock), address), daemon=True).start()

    def _idle_for(self):
        with self._lock:
            return 0.0 if self._connected else time.monotonic() - self._idle_since

    def _serve(self, peer, address):
        reader = peer.sock.makefile("rb")
        try:
            while True:
                code = _read_int(reader)
                if code == C_LOGIN:
                    self._login(peer, _read_string(reader))
                elif code == C_MESSAGE:
                    content = _read_string(reader)
                    self._chat(peer, content, _read_int(reader))
                else:
                    self._say(f"{address}: unknown code {code}, closing")
                    return
        except (EOFError, OSError):
            pass  # the client left, in an orderly way or not
        finally:
            with self._lock:
                logged_in = peer in self._peers
                if logged_in:
                    self._peers.remove(peer)
                self._connected -= 1
                if not self._connected:
                    self._idle_since = time.monotonic()
            peer.sock.close()
            # A connection that never logged in (a probe for a running server) leaves no line.
            if logged_in:
                self._say(f"left: {peer.name.decode('utf-8', 'replace')}")

    def _login(self, peer, name):
        with self._lock:
            peer.name = name
            history = list(self._history)
            if peer not in self._peers:
                self._peers.append(peer)
        self._say(f"log-in: {name.decode('utf-8', 'replace')}")
        peer.send(s_history(history))

    def _chat(self, peer, content, message_id):
        sender = peer.name if peer.name is not None else b""
        with self._lock:
            self._history = (self._history + [(sender, content)])[-HISTORY_KEPT:]
            others = [p for p in self._peers if p is not peer]
        peer.send(s_confirmation(message_id))
        relayed = s_message(sender, content)
        for other in others:
            other.send(relayed)
        self._say(f"{sender.decode('utf-8', 'replace')}: {content.decode('utf-8', 'replace')}")

    def _say(self, line):
        print(time.strftime("%H:%M:%S"), line, file=self._log, flush=True)


def _read_exactly(reader, count):
    data = reader.read(count)
    if data is None or len(data) < count:
        raise EOFError
    return data


def _read_int(reader):
    return struct.unpack("<i", _read_exactly(reader, 4))[0]


def _read_string(reader):
    count = _read_int(reader)
    if count < 0 or count > 1 << 20:
        raise EOFError  # nothing a well-behaved client sends
    return _read_exactly(reader, count) if count else b""


def main():
    parser = argparse.ArgumentParser(description="Loopback chat server for tarnwicke.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=PORT, help="0 picks a free port")
    parser.add_argument("--linger", type=float, metavar="SECONDS",
                        help="end once no client has been connected for SECONDS (default: never)")
    args = parser.parse_args()
    try:
        server = RealServer(args.host, args.port)
    except OSError as error:
        print(f"chat server: cannot listen on {args.host}:{args.port}: {error.strerror}",
              file=sys.stderr, flush=True)
        sys.exit(1)
    print(f"chat server on {args.host}:{server.port}", file=sys.stderr, flush=True)
    try:
        server.serve(args.linger)
    except KeyboardInterrupt:
        return
    print(time.strftime("%H:%M:%S"), f"no client for {args.linger:g} s: chat server ends",
          file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
