#!/usr/bin/env python3
"""Start-up time and memory of the program against a bare Qt window.

Under a private Xvfb server, starts in turn the installed command (`tempolix`,
the launcher, which then starts the window program), the window program
itself, bench/bare_window (a Qt 6 window with one line edit) and, where
built, bench/design_window (the window's definition with none of the
program's code: what the design's own widgets cost), and measures for each
launch:

- the time from the launch to the mapping of its first top-level window, as
  the X server reports it (MapNotify on the root window, no polling);
- the peak resident memory (VmHWM) and the resident memory (VmRSS) once the
  window is shown and has settled.

Each build is installed into a temporary folder first (`cmake --install`), so
that the programs run as installed, with the installed run paths. The
launches go round, one of each program a round, in an order that turns from
round to round; a ratio to the bare window is taken round by round (paired),
and its median is printed with the medians of each figure. Several builds
(before and after a change) are measured in the same rounds. Needs Xvfb and
python3-xlib (Debian packages xvfb and python3-xlib).

    python3 bench/startup.py                              # build/, fully built
    python3 bench/startup.py --runs 31 --build build-before --build build
    python3 bench/startup.py --prefix /usr                # the installed package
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
BARE = "bare window"
DESIGN = "design window"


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


def memory_kib(pid):
    """(peak, current) resident memory of a process, in KiB."""
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "VmRSS"):
                values[key] = int(rest.split()[0])
    return values["VmHWM"], values["VmRSS"]


def cpu_seconds(pid):
    """Processor time of a process's threads so far; exact to the nanosecond,
    and, unlike the wall time, hardly changed by other work on the machine."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass    # a thread that has just ended
    return total / 1e9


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
    """(seconds to the first mapped window, processor seconds until then,
    peak KiB, resident KiB after it settled)."""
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
        cpu = cpu_seconds(child.pid)
        time.sleep(SETTLE_SECONDS)
        if child.poll() is not None:
            raise RuntimeError(f"{program} ended early: {child.stderr.read().decode()}")
        return (shown, cpu, *memory_kib(child.pid))
    finally:
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def install(build, prefix):
    """Installs a build folder into `prefix`, as a package would lay it out."""
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"cannot install {build} (build it whole first: cmake --build {build}):\n{result.stderr}")


def installed_programs(label, prefix):
    return {
        f"{label} command": os.path.join(prefix, "bin", "tempolix"),
        f"{label} direct": os.path.join(prefix, "libexec", "tempolix", "tempolix"),
    }


def programs_to_measure(args, scratch):
    programs = {}
    builds = args.build or ([] if args.prefix else ["build"])
    for number, build in enumerate(builds):
        folder = os.path.join(REPO, build)
        prefix = os.path.join(scratch, f"install-{number}")
        install(folder, prefix)
        programs.update(installed_programs(build, prefix))
    for prefix in args.prefix:
        programs.update(installed_programs(prefix, prefix))
    # The yardsticks of the first build that has them; the design window is
    # optional, the bare window is not.
    for name, program in ((DESIGN, "design_window"), (BARE, "bare_window")):
        candidates = [os.path.join(REPO, build, "bench", program) for build in builds or ["build"]]
        found = next((path for path in candidates if os.access(path, os.X_OK)), None)
        if found or name == BARE:
            programs[name] = found or candidates[0]
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"{name}: no program at {path} (cmake --build BUILD --target bare_window)")
    return programs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", action="append", default=[],
                        help="build folder, relative to the repository, installed to a temporary folder; "
                             "may be given more than once (default build)")
    parser.add_argument("--prefix", action="append", default=[],
                        help="an installed tree to measure as it is (for instance /usr)")
    parser.add_argument("--runs", type=int, default=21, help="rounds of launches (default 21)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="tempolix-startup-")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    server = None
    try:
        programs = programs_to_measure(args, scratch)
        server, name, conn = start_xvfb()
        environment = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()

        names = list(programs)
        # One launch of each first, to warm the file cache; not counted.
        for program in names:
            launch_once(conn, programs[program], environment)
        results = {program: [] for program in names}
        for round_number in range(args.runs):
            shift = round_number % len(names)
            for program in names[shift:] + names[:shift]:
                results[program].append(launch_once(conn, programs[program], environment))
        conn.close()
    except xerror.DisplayError as failure:
        sys.exit(f"cannot reach the X server: {failure}")
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"{args.runs} rounds, one launch of each program a round. Medians; then the ratios to the bare window,")
    print("taken round by round (paired). Shown: launch to mapped window; cpu: processor time until then;")
    print("peak and resident memory once the window has settled.")
    width = max(len(program) for program in names)
    print(f"  {'':{width}s}  {'shown':>8s} {'cpu':>8s} {'peak':>9s} {'resident':>9s}   x bare: shown  cpu   peak  resident")
    bare = results[BARE]
    for program in names:
        runs = results[program]
        shown, cpu, peak, resident = (statistics.median(run[i] for run in runs) for i in range(4))
        line = (f"  {program:{width}s}  {shown * 1000:5.1f} ms {cpu * 1000:5.1f} ms {peak / 1024:5.1f} MiB"
                f" {resident / 1024:5.1f} MiB")
        if program != BARE:
            ratios = [statistics.median(mine[i] / theirs[i] for mine, theirs in zip(runs, bare)) for i in range(4)]
            line += "          " + "  ".join(f"{ratio:.3f}" for ratio in ratios)
        print(line)

if __name__ == "__main__":
    main()
