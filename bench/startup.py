#!/usr/bin/env python3
"""Start-up time and memory of the program against a bare Qt window.

Under a private Xvfb server, launches the built program and bench/bare_window
(a Qt 6 window with one line edit) in turn, and measures for each launch:

- the time from the launch to the mapping of its first top-level window, as
  the X server reports it (MapNotify on the root window, no polling);
- the resident memory (VmRSS) once the window is shown and has settled.

Prints the median of each, for both programs, and the program's ratios to
the bare window. Needs Xvfb and python3-xlib (Debian packages xvfb and
python3-xlib).

    python3 bench/startup.py                      # programs of build/
    python3 bench/startup.py --build build-stress --runs 31
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display as xdisplay, error as xerror
except ImportError:
    # A Python of its own (pyenv, venv) may lack Debian's python3-xlib.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("startup.py needs python3-xlib (Debian package python3-xlib)")

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETTLE_SECONDS = 0.5
TIMEOUT_SECONDS = 20


def display_in_use(number):
    """A lock file, or a listening socket, also an abstract one that a server
    in another mount namespace (with a /tmp of its own) may hold."""
    if os.path.exists(f"/tmp/.X{number}-lock"):
        return True
    socket_name = f"/tmp/.X11-unix/X{number}"
    with open("/proc/net/unix") as sockets:
        return any(line.rstrip().endswith(socket_name) for line in sockets)


def start_xvfb():
    """A private server on a free display; returns (process, name, connection)."""
    if not shutil.which("Xvfb"):
        sys.exit("startup.py needs Xvfb (Debian package xvfb)")
    for number in range(90, 190):
        if display_in_use(number):
            continue
        name = f":{number}"
        server = subprocess.Popen(
            ["Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while server.poll() is None and time.monotonic() < deadline:
            try:
                return server, name, xdisplay.Display(name)
            except xerror.DisplayError:
                time.sleep(0.05)
        # Another server took the number first, or this one did not come up.
        if server.poll() is None:
            server.kill()
        server.wait()
    sys.exit("no Xvfb server could be started")


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def wait_for_map(conn, deadline):
    """Blocks until a top-level window is mapped; False on timeout."""
    while time.monotonic() < deadline:
        while conn.pending_events():
            event = conn.next_event()
            if event.type == X.MapNotify and not event.override:
                return True
        select.select([conn.fileno()], [], [], 0.05)
    return False


def launch_once(conn, program, environment):
    """(seconds to the first mapped window, KiB resident after it settled)."""
    # Nothing of an earlier run may be left in the queue.
    conn.sync()
    while conn.pending_events():
        conn.next_event()
    started = time.monotonic()
    child = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        if not wait_for_map(conn, started + TIMEOUT_SECONDS):
            child.kill()
            raise RuntimeError(f"{program}: no window within {TIMEOUT_SECONDS} s: {child.stderr.read().decode()}")
        shown = time.monotonic() - started
        time.sleep(SETTLE_SECONDS)
        if child.poll() is not None:
            raise RuntimeError(f"{program} ended early: {child.stderr.read().decode()}")
        return shown, resident_kib(child.pid)
    finally:
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder, relative to the repository (default build)")
    parser.add_argument("--runs", type=int, default=21, help="launches of each program (default 21)")
    args = parser.parse_args()

    build = os.path.join(REPO, args.build)
    programs = {
        "tempolix": os.path.join(build, "ui", "tempolix"),
        "bare window": os.path.join(build, "bench", "bare_window"),
    }
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"{name} not built: {path} (cmake --build {args.build} --target tempolix bare_window)")

    server, name, conn = start_xvfb()
    runtime = tempfile.mkdtemp(prefix="tempolix-startup-")
    os.chmod(runtime, 0o700)
    environment = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    try:
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()

        # One launch of each first, to warm the file cache; not counted.
        for path in programs.values():
            launch_once(conn, path, environment)
        results = {program: ([], []) for program in programs}
        for _ in range(args.runs):
            for program, path in programs.items():
                shown, resident = launch_once(conn, path, environment)
                results[program][0].append(shown)
                results[program][1].append(resident)
        conn.close()
    except xerror.DisplayError as failure:
        sys.exit(f"cannot reach {name}: {failure}")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(runtime, ignore_errors=True)

    medians = {p: (statistics.median(t), statistics.median(m)) for p, (t, m) in results.items()}
    print(f"{args.runs} launches each, alternated; medians:")
    for program, (shown, resident) in medians.items():
        print(f"  {program:12s} window shown after {shown * 1000:7.1f} ms, resident {resident / 1024:6.1f} MiB")
    (app_time, app_rss), (bare_time, bare_rss) = medians["tempolix"], medians["bare window"]
    print(f"  ratio        start-up {app_time / bare_time:.2f}x, memory {app_rss / bare_rss:.2f}x the bare window")


if __name__ == "__main__":
    main()
