#!/usr/bin/env python3
"""SIGINT to a Windows program under Wine arrives as Ctrl+C and reaches watchConsoleQuit.

Usage: console_quit_test.py EMULATOR PROBE_EXE
"""
import os
import signal
import subprocess
import sys

emulator, probe = sys.argv[1], sys.argv[2]
with subprocess.Popen([emulator, probe], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL) as p:
    try:
        first = p.stdout.readline()
        if first != b"ready\n":
            sys.exit(f"expected b'ready\\n' first, got {first!r}")
        # The emulator execs Wine, so this pid is the Windows process itself.
        os.kill(p.pid, signal.SIGINT)
        rest, _ = p.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        sys.exit("no quit within 30 s")
    if rest != b"quit\n" or p.returncode != 0:
        sys.exit(f"expected b'quit\\n' and status 0, got {rest!r} and {p.returncode}")
print("Ctrl+C reached the quit watch")
