#!/usr/bin/env bash
# The replacement helper killed (SIGKILL) at any moment of its work leaves a program that starts.
# A folder holds a "program" (a build with "OLD" appended), its download "telvix.uTMP" (the same
# build with "NEW" appended) and a data file "a.ini.uTMP"; the real helper is started on them
# as the program starts it and killed after a delay, over delays from nothing to longer than its
# whole run, the folder fresh each time. After every kill: the program is there, runnable, and
# byte for byte the old build or the new one; a "telvix.old" beside it is the old build; the data
# file is whole under one of its two names; and the program, run, starts.
set -euo pipefail
helper=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$helper" "$build" "$work" <<'PY'
import collections
import ctypes
import os
import shutil
import signal
import sys
import time

helper, build, work = sys.argv[1:4]
app = os.path.join(work, "app")
program = os.path.join(app, "telvix")
with open(build, "rb") as f:
    image = f.read()
OLD, NEW, DATA = image + b"OLD", image + b"NEW", b"[channels]\ncount=3\n"
ARGS = [helper, program, "+/afterupgrade0", "telvix.uTMP", "a.ini.uTMP"]

# Whatever the helper starts is adopted here when the helper dies, so it can be ended and reaped.
PR_SET_CHILD_SUBREAPER = 36
if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    sys.exit("cannot adopt the helper's orphans")


def fail(message):
    print(message)
    print(sorted(os.listdir(app)))
    sys.exit(1)


def read(name):
    try:
        with open(os.path.join(app, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(name, content, mode):
    path = os.path.join(app, name)
    with open(path, "wb") as f:
        f.write(content)
    os.chmod(path, mode)


def end_descendants():
    """Kills and reaps every process left below this one."""
    me = str(os.getpid())
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = f.read().rsplit(")", 1)[1].split()[1]
        except OSError:
            continue
        if ppid == me:
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
    while True:
        try:
            os.waitpid(-1, 0)
        except ChildProcessError:
            return


def reset():
    end_descendants()
    shutil.rmtree(app, ignore_errors=True)
    os.mkdir(app)
    write("telvix", OLD, 0o755)
    write("telvix.uTMP", NEW, 0o644)  # a download is stored without permission to run
    write("a.ini.uTMP", DATA, 0o644)


def run_helper(delay_ns):
    """Starts the helper and kills it after delay_ns (None: lets it finish); its run time."""
    env = dict(os.environ, TELVIX_NEW_BUILD_LOG=os.path.join(work, "restarted.log"))
    start = time.perf_counter_ns()
    pid = os.posix_spawn(helper, ARGS, env)
    if delay_ns is not None:
        while time.perf_counter_ns() - start < delay_ns:
            pass
        os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return time.perf_counter_ns() - start


def starts():
    """Runs the program as it is now; whether it comes up (writes its line) within five seconds."""
    log = os.path.join(work, "run.log")
    if os.path.exists(log):
        os.unlink(log)
    pid = os.posix_spawn(program, [program], dict(os.environ, TELVIX_NEW_BUILD_LOG=log))
    deadline = time.monotonic() + 5
    up = False
    while time.monotonic() < deadline:
        with open(log, "a+") as f:
            f.seek(0)
            if f.read().startswith("started"):
                up = True
                break
        if os.waitpid(pid, os.WNOHANG) != (0, 0):
            pid = 0
            break
        time.sleep(0.001)
    if pid:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    return up


# An uninterrupted run first: everything installed, the new program started, nothing left over.
runs = []
for _ in range(5):
    reset()
    restarted = os.path.join(work, "restarted.log")
    if os.path.exists(restarted):
        os.unlink(restarted)
    runs.append(run_helper(None))
    if read("telvix") != NEW or read("a.ini") != DATA or sorted(os.listdir(app)) != ["a.ini", "telvix"]:
        fail("an uninterrupted run did not install the download")
    # The new program creates its log before it writes the line: wait for the whole line.
    deadline, line = time.monotonic() + 15, ""
    while time.monotonic() < deadline and not line.endswith("\n"):
        time.sleep(0.005)
        if os.path.exists(restarted):
            line = open(restarted).read()
    if not line.startswith("started /afterupgrade"):
        fail("an uninterrupted run did not start the new program with /afterupgrade")
whole = sorted(runs)[len(runs) // 2]
print(f"an uninterrupted run takes {whole // 1000} µs")

seen = collections.Counter()


def check(where):
    """The folder as a kill left it: a whole program that starts, nothing lost."""
    current = read("telvix")
    if current is None:
        fail(f"{where}: the program is missing")
    if current not in (OLD, NEW):
        fail(f"{where}: the program is neither the old build nor the new one")
    if not os.path.isfile(program) or not os.access(program, os.X_OK):
        fail(f"{where}: the program cannot be run")
    previous = read("telvix.old")
    if previous is not None and previous != OLD:
        fail(f"{where}: telvix.old is not the previous program")
    download = read("telvix.uTMP")
    if download is not None and download != NEW:
        fail(f"{where}: the download was changed")
    if current == OLD and download is None:
        fail(f"{where}: the download is gone and the program was not replaced")
    if DATA not in (read("a.ini"), read("a.ini.uTMP")):
        fail(f"{where}: the data file is lost")
    if not starts():
        fail(f"{where}: the program left behind does not start")
    seen[("new" if current == NEW else "old", previous is not None, download is not None,
          read("a.ini") is not None)] += 1


# Stops the helper at each of its system calls in turn, on the way in (before the call acts) and
# on the way out (after it), and kills it there: the folder changes only through system calls,
# so this covers every point a kill can meet.
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long
PTRACE_TRACEME, PTRACE_SYSCALL, PTRACE_SETOPTIONS = 0, 24, 0x4200
PTRACE_O_TRACESYSGOOD, PTRACE_O_EXITKILL = 1, 0x100000


def run_traced(stop):
    """Runs the helper and kills it at its stop-th system-call stop; False when it ended first."""
    env = dict(os.environ, TELVIX_NEW_BUILD_LOG=os.path.join(work, "restarted.log"))
    pid = os.fork()
    if pid == 0:
        try:
            if libc.ptrace(PTRACE_TRACEME, 0, None, None) == 0:
                os.execve(helper, ARGS, env)
        finally:
            os._exit(127)
    _, status = os.waitpid(pid, 0)  # stopped at the start of the helper's own image
    if not os.WIFSTOPPED(status):
        return None
    libc.ptrace(PTRACE_SETOPTIONS, pid, None, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)
    stops, signal_to_pass = 0, 0
    while True:
        libc.ptrace(PTRACE_SYSCALL, pid, None, signal_to_pass)
        _, status = os.waitpid(pid, 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            return False
        signal_to_pass = 0
        if os.WSTOPSIG(status) == (signal.SIGTRAP | 0x80):
            stops += 1
            if stops == stop:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                return True
        else:
            signal_to_pass = os.WSTOPSIG(status)


reset()
traced = run_traced(1)
end_descendants()
if traced is None:
    print("the helper cannot be traced here: only kills after a delay")
else:
    stop = 1
    while True:
        reset()
        if not run_traced(stop):
            break
        end_descendants()
        check(f"killed at system-call stop {stop}")
        stop += 1
    if read("telvix") != NEW or read("telvix.old") is not None:
        fail("the traced helper did not install the download")
    print(f"killed at each of {stop - 1} system-call stops")

# Kills after a delay, from the start to well after the end.
limit = whole * 3 // 2
steps = 300
for i in range(steps + 1):
    delay = limit * i // steps
    reset()
    run_helper(delay)
    end_descendants()
    check(f"killed after {delay // 1000} µs")
end_descendants()
print("after a kill (program, .old left, telvix.uTMP left, a.ini installed): count")
for state, count in sorted(seen.items()):
    print(f"  {state}: {count}")
print("a killed helper always leaves a program that starts")
PY
