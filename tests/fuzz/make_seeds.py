#!/usr/bin/env python3
"""Writes the reader fuzz target's seed corpus into seeds/ beside this script.

Each seed is four header bytes (how the stream ends and the follow-newest flag, the largest
arrival, the reader's buffer size, how many messages the user sends; see reader_fuzz.cpp) and
then the server's bytes.
"""
import pathlib
import struct

SERVER_END, BROKEN, WINDOW_CLOSED = 0, 1, 2
FOLLOW_NEWEST = 4


def i32(v):
    return struct.pack("<i", v)


def text(b):
    return i32(len(b)) + b


def body(sender, content):
    return text(sender) + text(content)


def message(sender, content):
    return i32(1) + body(sender, content)


def history(*bodies, count=None):
    return i32(2) + i32(len(bodies) if count is None else count) + b"".join(bodies)


def confirmation(message_id):
    return i32(3) + i32(message_id)


def header(end, largest_arrival=0, reader_size=0, seed=0, follow=False, sent=0):
    flags = end | (FOLLOW_NEWEST if follow else 0) | seed << 3
    return bytes([flags, largest_arrival, reader_size, sent])


SEEDS = {
    "message": header(SERVER_END) + message(b"ana", b"hello"),
    "message-byte-by-byte": header(BROKEN, largest_arrival=1) + message(b"a", b"b"),
    "history": header(SERVER_END, 7, seed=3, follow=True)
    + history(body(b"ana", b"one"), body(b"bo", b""), body(b"", b"three")),
    "confirmation-then-close": header(WINDOW_CLOSED) + confirmation(5) + confirmation(-1),
    "sent-received-confirmed": header(BROKEN, 8, seed=5, sent=3)
    + message(b"bo", b"hi") + confirmation(1) + message(b"bo", b"again") + confirmation(1)
    + confirmation(0) + confirmation(7),
    "other-codes": header(BROKEN, 3) + i32(0) + i32(-1) + i32(0x01000000) + i32(4) + message(b"x", b"y"),
    "cut-sender": header(SERVER_END) + i32(1) + i32(9) + b"an",
    "cut-content-padded": header(SERVER_END, 5) + i32(1) + text(b"ana") + i32(65536) + b"xy",
    "huge-text-count": header(BROKEN) + i32(1) + i32(0x7FFFFFFF) + b"abc",
    "negative-text-count": header(SERVER_END) + i32(1) + i32(-5) + text(b"after"),
    "huge-history-count": header(SERVER_END, 11) + history(body(b"a", b"1"), count=0x7FFFFFFF),
    "negative-history-count": header(SERVER_END) + history(count=-1) + confirmation(0),
    "history-cut-in-body": header(BROKEN, 2) + history(body(b"a", b"1"), count=3) + text(b"b") + i32(9) + b"x",
    "long-text-small-buffer": header(SERVER_END, 200, reader_size=16, follow=True)
    + message(b"ana", bytes(range(256)) * 20) + confirmation(0),
    "many-short-messages": header(WINDOW_CLOSED, 13, seed=9, follow=True)
    + b"".join(message(b"u%d" % i, b"\n\t\x01\xff\xc3") for i in range(64)),
    "close-in-history": header(WINDOW_CLOSED, 4) + history(body(b"a", b"1"), count=2),
    "empty": b"",
}


def main():
    out = pathlib.Path(__file__).resolve().parent / "seeds"
    out.mkdir(exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for name, data in SEEDS.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
