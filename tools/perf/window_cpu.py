#!/usr/bin/env python3
"""CPU of the app's window, per window size and renderer, read from /proc under Xvfb.

For each executable, size and renderer, starts the app in a window of that size on its own
Xvfb, lets it settle, then reads the whole process's user + system time from /proc/PID/stat
over a measuring span, and the pictures the window showed a second (from the app's own count,
logged when it quits). "idle" leaves the main screen alone; "playing" starts six loops (beat,
bass, lead, pad, perc, vox) by their keys first. Several executables are measured in turn,
round by round, so a before/after pair shares the machine's state.

  tools/perf/window_cpu.py --exe build-rel/quorvel [--exe other/quorvel] \
      [--sizes 540x960,1920x1080,2560x1440] [--renderers software,opengl] [--modes idle,playing]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")
PLAY_KEYS = ["1", "Q", "A", "Z", "U", "J"]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line; after the command's ")" they are 12 and 13.
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def find_app(parent, name):
    """The app's pid among the descendants of xvfb-run."""
    deadline = time.time() + 30
    while time.time() < deadline:
        out = subprocess.run(["pgrep", "-P", str(parent)], capture_output=True, text=True).stdout.split()
        stack = list(out)
        while stack:
            pid = stack.pop()
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == name[:15]:
                        return int(pid)
            except OSError:
                continue
            stack += subprocess.run(["pgrep", "-P", pid], capture_output=True, text=True).stdout.split()
        time.sleep(0.1)
    return None


def measure(exe, size, renderer, mode, settle, span):
    w, h = size.split("x")
    with tempfile.TemporaryDirectory() as tmp:
        args = [exe, "--window", size, "--data-dir", os.path.join(tmp, "data"), "--no-probe", "--audio", "null",
                "--seconds", str(settle + span + 2)]
        if mode == "playing":
            script = os.path.join(tmp, "play.txt")
            with open(script, "w") as f:
                for i, key in enumerate(PLAY_KEYS):
                    f.write(f"{1.0 + 0.1 * i:.1f} key {key} down\n{1.05 + 0.1 * i:.2f} key {key} up\n")
            args += ["--script", script]
        env = dict(os.environ)
        env.pop("SDL_RENDER_DRIVER", None)
        if renderer == "software":
            env["SDL_RENDER_DRIVER"] = "software"
        else:
            env["SDL_RENDER_DRIVER"] = "opengl"
        screen = f"{int(w) + 100}x{int(h) + 100}x24"
        log = open(os.path.join(tmp, "log.txt"), "w+")
        xvfb = subprocess.Popen(["xvfb-run", "-a", "-s", f"-screen 0 {screen} -noreset"] + args, env=env,
                                stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        result = None
        try:
            pid = find_app(xvfb.pid, os.path.basename(exe))
            if pid is None:
                return None
            started = time.time()
            time.sleep(settle)
            c0, t0 = cpu_seconds(pid), time.time()
            time.sleep(span)
            c1, t1 = cpu_seconds(pid), time.time()
            result = [100.0 * (c1 - c0) / (t1 - t0), rss_mb(pid), None]
        finally:
            # The app ends by itself a little after the span (and logs what it showed); one that
            # does not is stopped.
            try:
                xvfb.wait(timeout=30)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(xvfb.pid, 15)
                except ProcessLookupError:
                    pass
                xvfb.wait()
            ended = time.time()
        # "window: F frames, P pictures shown (L after the first second)", logged at quit.
        log.seek(0)
        m = re.search(r"window: \d+ frames, \d+ pictures shown \((\d+) after the first second\)", log.read())
        if m and result:
            result[2] = int(m.group(1)) / max(1e-3, ended - started - 1.0)
        log.close()
        return result


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", action="append", required=True)
    p.add_argument("--sizes", default="540x960,1920x1080,2560x1440")
    p.add_argument("--renderers", default="software,opengl")
    p.add_argument("--modes", default="idle,playing")
    p.add_argument("--settle", type=float, default=4.0)
    p.add_argument("--span", type=float, default=8.0)
    a = p.parse_args()
    print(f"{'mode':8} {'size':10} {'renderer':9} " + " ".join(f"{os.path.dirname(e) or '.':>28}" for e in a.exe)
          + "   (CPU of one core, resident memory, pictures shown a second)")
    for mode in a.modes.split(","):
        for size in a.sizes.split(","):
            for renderer in a.renderers.split(","):
                cells = []
                for exe in a.exe:
                    r = measure(exe, size, renderer, mode, a.settle, a.span)
                    if r is None:
                        cells.append("failed")
                    else:
                        shown = "   ?" if r[2] is None else f"{r[2]:4.0f}"
                        cells.append(f"{r[0]:6.1f} % {r[1]:5.0f} MB {shown}/s")
                print(f"{mode:8} {size:10} {renderer:9} " + " ".join(f"{c:>28}" for c in cells), flush=True)


if __name__ == "__main__":
    sys.exit(main())
