#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the real program from its start to its first frame on a private Xvfb and session bus,
with a full group (32,767 items) as its start-up file. Prints each run and the median, in
milliseconds.

usage: startup_time.py BINARY SHIM RUNS [--no-group]
(--no-group: the same start without a start-up file, the floor the group adds to)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def write_group(path, items=32767):
    kana = "あいうえおかきくけこさしすせそたちつてとなにぬねの"
    kanji = "漢字熟語問題解答意味読方書順部首画数音訓送仮名"
    lines = ["///Tavrik（単語帳データ）",
             "///書式が決まっている為、手動で書き換えることはお勧めしません。", ""]
    for i in range(items):
        q = f"問題{i + 1}："
        k = 0
        while len(q) < 20:
            q += kanji[(i + k * 7) % len(kanji)]
            k += 1
        a = "".join((kana if k % 3 else kanji)[(i * 3 + k) % (len(kana) if k % 3 else len(kanji))]
                    for k in range(20))
        lines += [f"Q:{q}", f"A:{a}", "メモ：例文あり" if i % 4 else "", str(i % 11 - 5),
                  f"{i % 50},{i % 37},{(i % 300) / 10:g}", ""]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def main():
    binary, shim, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with_group = "--no-group" not in sys.argv[4:]
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(os.path.join(home, ".config"))
        os.makedirs(runtime, mode=0o700)
        group = os.path.join(home, "full.txt")
        write_group(group)
        if with_group:
            with open(os.path.join(home, ".config", "tavrik.conf"), "w", encoding="utf-8") as f:
                f.write(f"[settei]\njopen={group}\n")

        read_fd, write_fd = os.pipe()
        # -noreset: without it the server starts itself afresh each time its last client
        # leaves, for tens of milliseconds, and the next run's start would wait for that at its
        # first round trip; a desktop's server always has other clients and never does.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = os.read(read_fd, 64).decode().strip()
        os.close(read_fd)
        # A desktop always has a session bus, which Qt asks for as the menu bar is made; with
        # none, Qt first tries to start one, which no user's start does.
        bus = None
        bus_address = None
        if shutil.which("dbus-daemon"):
            read_fd, write_fd = os.pipe()
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork",
                                    f"--print-address={write_fd}"],
                                   pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
            os.close(write_fd)
            with os.fdopen(read_fd) as f:
                bus_address = f.readline().strip()
        else:
            print("no dbus-daemon: timing without a session bus", file=sys.stderr)
        timing = os.path.join(work, "timing")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": runtime,
               "LANG": "C.UTF-8", "DISPLAY": ":" + display, "QT_QPA_PLATFORM": "xcb",
               "LD_PRELOAD": shim, "TAVRIK_TIMING_FILE": timing}
        if bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
        try:
            shown = []
            for run in range(runs):
                if os.path.exists(timing):
                    os.remove(timing)
                start = time.monotonic_ns()
                ended = subprocess.run([binary], env=env, timeout=60, check=False,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                if not os.path.exists(timing):
                    sys.exit(f"run {run + 1}: the program ended (status {ended.returncode}) "
                             f"without drawing its window:\n"
                             f"{ended.stderr.decode(errors='replace')}")
                with open(timing) as f:
                    mapped, drawn = (int(x) for x in f.read().split())
                shown.append((drawn - start) / 1e6)
                print(f"run {run + 1}: mapped {(mapped - start) / 1e6:.1f} ms, "
                      f"first frame {shown[-1]:.1f} ms")
            print(f"median to the first frame: {statistics.median(shown):.1f} ms, "
                  f"fastest {min(shown):.1f} ms "
                  f"({runs} runs, {'32,767 items' if with_group else 'no start-up file'})")
        finally:
            for server in (xvfb, bus):
                if server:
                    server.terminate()
                    server.wait()


if __name__ == "__main__":
    main()
