#!/usr/bin/env python3
"""Resident memory of the app's window: idle at start, after visiting every preset, per size.

For each executable and window size, starts the app on its own Xvfb with the software renderer
(so the GPU driver's libraries do not count), lets it settle on the main screen and reads
VmRSS from /proc; then taps the next-preset arrow once per preset, waiting after each tap, so
every preset has been shown and the first one is back, and reads VmRSS 2.5 s after the last
tap and again 10 s after it (settled: the screen's caches have let the old captions go, and
the app has given freed memory back). Executables are
measured in turn per size, so a before/after pair shares the machine's state.

  tools/perf/preset_rss.py --exe build-rel/quorvel [--exe other/quorvel] \
      [--assets build-rel/assets] [--sizes 1080x1920,2560x1440] [--presets 8]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_cpu import find_app, rss_mb  # noqa: E402


def measure(exe, assets, size, presets, settle, step):
    w, h = size.split("x")
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "visit.txt")
        start = 1.0 + settle
        with open(script, "w") as f:
            f.write("1.0 tap Beat1\n1.2 tap Bass1\n")
            for i in range(presets):
                f.write(f"{start + step * i:.2f} tap NextPreset\n")
        last = start + step * (presets - 1)
        total = last + 10.0
        args = [exe, "--window", size, "--data-dir", os.path.join(tmp, "data"), "--no-probe", "--audio", "null",
                "--quantize", "bar", "--seconds", str(total + 5), "--script", script]
        if assets:
            args += ["--assets", assets]
        env = dict(os.environ)
        env["SDL_RENDER_DRIVER"] = "software"
        screen = f"{int(w) + 100}x{int(h) + 100}x24"
        xvfb = subprocess.Popen(["xvfb-run", "-a", "-s", f"-screen 0 {screen} -noreset"] + args, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            pid = find_app(xvfb.pid, os.path.basename(exe))
            if pid is None:
                return None
            t0 = time.time()
            time.sleep(start - 0.3)
            idle = rss_mb(pid)
            peak = idle
            after = None
            while time.time() - t0 < total:
                time.sleep(0.25)
                rss = rss_mb(pid)
                peak = max(peak, rss)
                if after is None and time.time() - t0 >= last + 2.5:
                    after = rss
            return idle, after or 0.0, rss_mb(pid), peak
        finally:
            try:
                os.killpg(xvfb.pid, 15)
            except ProcessLookupError:
                pass
            xvfb.wait()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", action="append", required=True)
    p.add_argument("--assets", default="")
    p.add_argument("--sizes", default="1080x1920,2560x1440")
    p.add_argument("--presets", type=int, default=8)
    p.add_argument("--settle", type=float, default=5.0)
    p.add_argument("--step", type=float, default=2.5)
    a = p.parse_args()
    print("RSS in MB: at start (two loops playing) / after every preset / settled / highest seen")
    for size in a.sizes.split(","):
        for exe in a.exe:
            r = measure(exe, a.assets, size, a.presets, a.settle, a.step)
            cell = "failed" if r is None else " / ".join(f"{v:5.0f}" for v in r)
            print(f"{size:10} {exe:40} {cell}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
