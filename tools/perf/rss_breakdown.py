#!/usr/bin/env python3
"""Where the window's resident memory goes: starts the app as preset_rss.py does (its own Xvfb,
the software renderer, two loops playing), waits, and sums /proc/PID/smaps by kind of mapping:
the executable, each shared library, the heap, thread stacks, and anonymous mappings by size
(clips are mappings of their own, large surfaces and texture pixels come from mmap too). With
--heap it also asks glibc, through gdb, for malloc_info of every arena.

  tools/perf/rss_breakdown.py --exe build-rel/quorvel [--assets build-rel/assets] \
      [--size 1080x1920] [--wait 8] [--visit 0] [--heap] [--list]
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_cpu import find_app, rss_mb  # noqa: E402

HEADER = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$")


def mappings(pid):
    """(start, size, perms, name, rss kB) for each mapping."""
    out = []
    cur = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            m = HEADER.match(line)
            if m:
                if cur:
                    out.append(cur)
                start, end = int(m.group(1), 16), int(m.group(2), 16)
                cur = [start, end - start, m.group(3), m.group(4).strip(), 0]
            elif line.startswith("Rss:") and cur:
                cur[4] = int(line.split()[1])
    if cur:
        out.append(cur)
    return out


def bucket(size):
    mib = size / 2**20
    for limit in (0.25, 1, 4, 16, 64):
        if mib <= limit:
            return f"anon <= {limit} MiB"
    return "anon > 64 MiB"


def breakdown(pid, exe):
    sums = collections.Counter()
    counts = collections.Counter()
    maps = mappings(pid)
    # A thread's stack is the anonymous mapping right after its guard page (---p).
    guards = {m[0] + m[1] for m in maps if m[2] == "---p" and m[3] == ""}
    for start, size, perms, name, rss in maps:
        if name == os.path.realpath(exe):
            kind = "executable"
        elif name.startswith("/"):
            kind = "lib " + os.path.basename(name) if ".so" in name else "file " + os.path.basename(name)
        elif name in ("[heap]", "[stack]", "[vdso]", "[vvar]"):
            kind = name
        elif start in guards:
            kind = "thread stacks"
        else:
            kind = bucket(size)
        sums[kind] += rss
        counts[kind] += 1
    return sums, counts


def heap_info(pid):
    cmd = ["gdb", "-q", "-batch", "-p", str(pid), "-ex", "call (int)malloc_info(0, (void*)stderr)"]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    total = re.findall(r'<system type="current" size="(\d+)"/>', r.stderr)
    free = re.findall(r'<total type="fast" count="\d+" size="(\d+)"/>|<total type="rest" count="\d+" size="(\d+)"/>',
                      r.stderr)
    mmap = re.findall(r'<total type="mmap" count="(\d+)" size="(\d+)"/>', r.stderr)
    print("heap (malloc_info): arenas' current system bytes", [f"{int(t) / 2**20:.1f}" for t in total], "MiB")
    freeb = sum(int(a or 0) + int(b or 0) for a, b in free)
    print(f"  free inside the arenas: {freeb / 2**20:.1f} MiB;",
          "mmapped chunks:", ", ".join(f"{c} = {int(s) / 2**20:.1f} MiB" for c, s in mmap))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--assets", default="")
    p.add_argument("--size", default="1080x1920")
    p.add_argument("--wait", type=float, default=8.0)
    p.add_argument("--visit", type=int, default=0, help="presets to step through before measuring")
    p.add_argument("--heap", action="store_true")
    p.add_argument("--list", action="store_true", help="also list every anonymous mapping of 1 MiB or more")
    a = p.parse_args()
    w, h = a.size.split("x")
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "visit.txt")
        with open(script, "w") as f:
            f.write("1.0 tap Beat1\n1.2 tap Bass1\n")
            for i in range(a.visit):
                f.write(f"{3.0 + 2.5 * i:.2f} tap NextPreset\n")
        wait = a.wait + (2.5 * a.visit if a.visit else 0)
        args = [a.exe, "--window", a.size, "--data-dir", os.path.join(tmp, "data"), "--no-probe", "--audio", "null",
                "--quantize", "bar", "--seconds", str(wait + 60), "--script", script]
        if a.assets:
            args += ["--assets", a.assets]
        env = dict(os.environ, SDL_RENDER_DRIVER="software")
        xvfb = subprocess.Popen(["xvfb-run", "-a", "-s", f"-screen 0 {int(w) + 100}x{int(h) + 100}x24 -noreset"] + args,
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            pid = find_app(xvfb.pid, os.path.basename(a.exe))
            if pid is None:
                print("the app did not start")
                return 1
            time.sleep(wait)
            sums, counts = breakdown(pid, a.exe)
            print(f"VmRSS {rss_mb(pid):.1f} MB at {a.size} after {wait:.0f} s; by mapping (MiB, count):")
            for kind, kb in sums.most_common():
                if kb >= 256:
                    print(f"  {kb / 1024:7.1f}  {counts[kind]:4}  {kind}")
            if a.list:
                for start, size, perms, name, rss in mappings(pid):
                    if not name and rss >= 1024:
                        print(f"  {start:x} {perms} size {size / 2**20:6.1f} MiB  resident {rss / 1024:6.1f} MiB")
            if a.heap:
                heap_info(pid)
        finally:
            try:
                os.killpg(xvfb.pid, 15)
            except ProcessLookupError:
                pass
            xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
