#!/usr/bin/env python3
"""Idle CPU of a GUI program: start it, wait for its window, click into it and type a letter
(the pointer then rests over the window and an entry has the focus), then measure its CPU time
and its wake-ups (context switches of all threads) over a quiet stretch with no input. Run on demand under tools/with-xvfb:

    tools/with-xvfb bench/driver/idle_cpu.py build/default/tests/driver/driver_demo [SECONDS]
"""
import os
import signal
import subprocess
import sys
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line; fields here start at field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wake_ups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                    total += int(value)
    return total


def main():
    program = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    proc = subprocess.Popen([program], stdout=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        window = b""
        while not window:
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                     str(proc.pid)], capture_output=True).stdout.split()
            if time.monotonic() > deadline:
                sys.exit("no window")
            time.sleep(0.02)
        window = window[0].decode()
        subprocess.run(["xdotool", "mousemove", "--window", window, "20", "30", "click", "1"],
                       check=True)
        subprocess.run(["xdotool", "type", "x"], check=True)
        time.sleep(1.0)  # let start-up and the settling frames pass before measuring
        start_cpu, start_wakes = cpu_seconds(proc.pid), wake_ups(proc.pid)
        start = time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(proc.pid) - start_cpu, time.monotonic() - start
        wakes = wake_ups(proc.pid) - start_wakes
        print(f"idle CPU over {elapsed:.1f} s: {used:.3f} s of CPU = {100 * used / elapsed:.3f} %,"
              f" {wakes} wake-ups = {wakes / elapsed:.2f} a second")
    finally:
        proc.send_signal(signal.SIGINT)
        proc.wait()


if __name__ == "__main__":
    main()
