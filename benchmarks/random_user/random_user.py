#!/usr/bin/python3
"""A randomized user for Ombrix: clicks, keys and closes at random on a private desktop.

Starts its own Xvfb with openbox, the tray host trayer and a session bus, stages a program
folder from a build as scripts/run.sh does, serves the sample sites on free ports and switches
them between fast, late (3 s) and silent, starts Ombrix and acts as a user through XTEST
(xdotool) until the time is up, starting Ombrix again whenever it has ended. Meanwhile it pings
Ombrix's windows (_NET_WM_PING) and collects crashes, AddressSanitizer reports and processes
left behind. Prints a summary at the end and exits 1 when any of those goals failed.

    benchmarks/random_user/random_user.py --minutes 60 [--seed N] [--build build] [--log FILE]
"""

import argparse
import collections
import ctypes
import glob
import os
import random
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SOURCE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SITES = os.path.join(SOURCE, "tests", "sites")
PYTHON = "/usr/bin/python3"

ROLES = ["typhoon", "weatherimage", "weatherservice", "university", "tv", "analysis", "mobileweather",
         "mobilebroadcaster", "mobilenews", "agency", "video", "camera", "jtwc", "institute", "maker",
         "makerftp", "webspace"]
FTP_USER, FTP_PASSWORD = "Quelmar", "6482"

SLOW_PING = 1.0       # a reply later than this is a failure
PING_EVERY = 0.3
LEFTOVER_GRACE = 30.0  # what Ombrix started may finish its work (the updater) this long after it
TERM_WAIT = 10.0
MODES = {"fast": 0.4, "late": 0.4, "silent": 0.2}
# The entrance's own links, from its documented layout (window-relative pixels), as the routes a
# user takes through them: a tab, a launcher of the left menu, a sub-page of the settings, and
# the typhoon sub-page's links (the choice, "台風情報を見る", "台風の自動検出", "再読み込み") with
# the translucency box. A user knows where they are; pixels alone would seldom find a link a
# few pixels high.
ENTRANCE_TABS = [(x, 83) for x in (44, 104, 158, 224, 302, 416, 518, 577, 638, 699)]
ENTRANCE_LAUNCHERS = [(41, y) for y in (265, 285, 305, 325, 345, 365, 385, 405, 425)]
SETTINGS_TAB = [(104, 83)]
SETTINGS_SUBPAGES = [(166, y) for y in (266, 338, 410, 474)]
TYPHOON_SUBPAGE = [(166, 338)]
TYPHOON_LINKS = [(380, 215), (304, 250), (304, 274), (559, 215), (14, 603)]
ENTRANCE_LINKS = (
    [ENTRANCE_TABS],
    [ENTRANCE_LAUNCHERS],
    [SETTINGS_TAB, SETTINGS_SUBPAGES],
    [SETTINGS_TAB, TYPHOON_SUBPAGE, TYPHOON_LINKS],
)
KNOWN_LINKS = {"エントランス": ENTRANCE_LINKS}


def pad4(n):
    return (4 - n % 4) % 4


class XError(Exception):
    pass


class X:
    """Just enough of the X11 protocol, on the local socket of a display without authorization."""

    EVENT_MASK = 0x800
    STRUCTURE_NOTIFY, SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 0x20000, 0x80000, 0x100000

    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % int(display.lstrip(":").split(".")[0]))
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        body = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            raise XError("the X server refused the connection")
        vendor, formats = struct.unpack_from("<H", body, 16)[0], body[21]
        screen = 32 + vendor + pad4(vendor) + 8 * formats
        self.root = struct.unpack_from("<I", body, screen)[0]
        self.width, self.height = struct.unpack_from("<HH", body, screen + 20)
        self.seq = 0
        self.events = collections.deque()
        self.atoms = {}

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise XError("the X server closed the connection")
            data += chunk
        return data

    def _packet(self):
        packet = self._read(32)
        if packet[0] == 1:
            packet += self._read(struct.unpack_from("<I", packet, 4)[0] * 4)
        return packet

    def request(self, opcode, detail, payload=b"", reply=True):
        payload += b"\0" * pad4(len(payload))
        self.sock.sendall(struct.pack("<BBH", opcode, detail, 1 + len(payload) // 4) + payload)
        self.seq = (self.seq + 1) & 0xFFFF
        while reply:
            packet = self._packet()
            seq = struct.unpack_from("<H", packet, 2)[0]
            if packet[0] == 0 and seq == self.seq:
                raise XError("X error %d" % packet[1])
            if packet[0] == 1 and seq == self.seq:
                return packet
            if packet[0] > 1:
                self.events.append(packet)
        return None

    def next_event(self, timeout):
        """The next event within `timeout` seconds, else None (errors of unanswered requests skipped)."""
        deadline = time.monotonic() + timeout
        while True:
            if self.events:
                return self.events.popleft()
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                return None
            packet = self._packet()
            if packet[0] > 1:
                return packet

    def atom(self, name):
        if name not in self.atoms:
            raw = name.encode()
            reply = self.request(16, 0, struct.pack("<H2x", len(raw)) + raw)
            self.atoms[name] = struct.unpack_from("<I", reply, 8)[0]
        return self.atoms[name]

    def property(self, window, name):
        reply = self.request(20, 0, struct.pack("<IIIII", window, self.atom(name), 0, 0, 1 << 16))
        fmt, kind, count = reply[1], struct.unpack_from("<I", reply, 8)[0], struct.unpack_from("<I", reply, 16)[0]
        return None if kind == 0 else reply[32:32 + count * (fmt // 8)]

    def cardinals(self, window, name):
        value = self.property(window, name) or b""
        return list(struct.unpack("<%dI" % (len(value) // 4), value[:len(value) // 4 * 4]))

    def title(self, window):
        try:
            value = self.property(window, "_NET_WM_NAME") or self.property(window, "WM_NAME") or b""
        except XError:
            return "?"
        return value.decode("utf-8", "replace")

    def pid(self, window):
        pids = self.cardinals(window, "_NET_WM_PID")
        return pids[0] if pids else None

    def children(self, window):
        reply = self.request(15, 0, struct.pack("<I", window))
        count = struct.unpack_from("<H", reply, 16)[0]
        return list(struct.unpack_from("<%dI" % count, reply, 32))

    def attributes(self, window):
        """(viewable, override-redirect)."""
        reply = self.request(3, 0, struct.pack("<I", window))
        return reply[26] == 2, bool(reply[27])

    def geometry(self, window):
        """x, y (on the screen), width, height."""
        reply = self.request(14, 0, struct.pack("<I", window))
        width, height = struct.unpack_from("<HH", reply, 16)
        reply = self.request(40, 0, struct.pack("<IIhh", window, self.root, 0, 0))
        x, y = struct.unpack_from("<hh", reply, 12)
        return x, y, width, height

    def selection_owner(self, name):
        return struct.unpack_from("<I", self.request(23, 0, struct.pack("<I", self.atom(name))), 8)[0]

    def select_input(self, window, mask):
        self.request(2, 0, struct.pack("<III", window, X.EVENT_MASK, mask), reply=False)

    def client_message(self, destination, mask, window, kind, data):
        event = struct.pack("<BBHII5I", 33, 32, 0, window, self.atom(kind), *(list(data) + [0] * 5)[:5])
        self.request(25, 0, struct.pack("<II", destination, mask) + event, reply=False)

    def image(self, x, y, width, height):
        """The screen's pixels (32 bits each) in a rectangle clipped to the screen."""
        left, top = max(0, x), max(0, y)
        right, bottom = min(self.width, x + width), min(self.height, y + height)
        if right <= left or bottom <= top:
            return Image(b"", left, top, 0, 0)
        reply = self.request(73, 2, struct.pack("<IhhHHI", self.root, left, top, right - left, bottom - top, 0xFFFFFFFF))
        return Image(reply[32:], left, top, right - left, bottom - top)

    def sync(self):
        self.request(43, 0)


class Image(collections.namedtuple("Image", "data left top width height")):
    def pixel(self, x, y):
        i = ((y - self.top) * self.width + x - self.left) * 4
        return self.data[i:i + 3]

    def changed_share(self, other):
        """The share of 8-row bands that differ from an earlier grab of the same place."""
        if not self.height or len(self.data) != len(other.data):
            return 1.0
        band = self.width * 4 * 8
        bands = range(0, len(self.data), band)
        return sum(self.data[i:i + band] != other.data[i:i + band] for i in bands) / len(bands)

    def fingerprint(self):
        """The colours at an 8x8 grid, coarsely: two pages of one window differ in many of them,
        two looks at the same page in few."""
        return tuple(bytes(c >> 5 for c in self.pixel(self.left + self.width * (2 * i + 1) // 16,
                                                       self.top + self.height * (2 * j + 1) // 16))
                     for j in range(8) for i in range(8)) if self.width and self.height else ()

    def busy_point(self, rand):
        """A point on a text or an edge (in strong contrast to a neighbour) rather than on a
        plain or graded background, where controls are; None when none turns up."""
        def contrast(a, b):
            return sum(abs(p - q) for p, q in zip(a, b))

        if self.width <= 2 or self.height <= 2:
            return None
        # Grouped in cells about a word in size, so that a short label is as likely as a long text.
        cells = collections.defaultdict(list)
        for _ in range(300):
            x = rand.randrange(self.left + 2, self.left + self.width)
            y = rand.randrange(self.top + 2, self.top + self.height)
            here = self.pixel(x, y)
            if contrast(here, self.pixel(x - 2, y)) > 120 or contrast(here, self.pixel(x, y - 2)) > 120:
                cells[(x // 32, y // 16)].append((x, y))
        return rand.choice(cells[rand.choice(sorted(cells))]) if cells else None


# ---- processes ----------------------------------------------------------------------------

def report_digest(lines):
    """The error line of a sanitizer report and, for each of its stacks (where it happened, where
    the memory was freed, where it was allocated), the first frames in the suite's own code."""
    digest, frames = [], 0
    for line in lines:
        text = line.strip()
        if "ERROR: AddressSanitizer" in text or text.startswith("SUMMARY:"):
            digest.append(text)
        elif text.endswith("here:") or text.startswith("READ of") or text.startswith("WRITE of"):
            digest.append(text)
            frames = 0
        elif text.startswith("#") and frames < 3 and " /usr/" not in text and "libsanitizer" not in text:
            where = text.split(None, 2)[2] if len(text.split(None, 2)) > 2 else text
            digest.append("  " + (where[3:] if where.startswith("in ") else where).strip())
            frames += 1
    return digest


def process_table():
    """pid -> (parent, state, start time, name) for every process now."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read().decode("utf-8", "replace")
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        table[int(entry)] = (int(fields[1]), fields[0], int(fields[19]), name)
    return table


def command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return "?"


def subtree(table, roots):
    """Every live process below and including `roots` (zombies left out)."""
    children = collections.defaultdict(list)
    for pid, (parent, _, _, _) in table.items():
        children[parent].append(pid)
    found, stack = set(), [pid for pid in roots if pid in table]
    while stack:
        pid = stack.pop()
        if pid in found:
            continue
        if table[pid][1] != "Z":
            found.add(pid)
        stack.extend(children[pid])
    return found


def become_subreaper():
    """Helpers that detach (QProcess::startDetached, daemons) are re-parented here, not to init,
    so they are still found below this program once Ombrix has gone."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def reap_orphans(keep):
    """Collects adopted children that have ended; `keep` are the ones subprocess waits for."""
    for pid, (parent, state, _, _) in process_table().items():
        if parent == os.getpid() and state == "Z" and pid not in keep:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass


def transfer_waiting(ports):
    """A client connection to the sample sites is open: a transfer is probably waiting."""
    try:
        with open("/proc/net/tcp") as f:
            lines = f.readlines()[1:]
    except OSError:
        return False
    for line in lines:
        fields = line.split()
        if fields[3] == "01" and int(fields[2].split(":")[1], 16) in ports:
            return True
    return False


# ---- the desktop and the sites ------------------------------------------------------------

class Desktop:
    """Xvfb, openbox, trayer and a session bus of their own; every process stopped at the end."""

    def __init__(self, work, env):
        self.processes = []
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                   env, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb named no display")
        self.display = ":" + number
        env["DISPLAY"] = self.display
        bus = os.path.join(work, "bus")
        self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus], env)
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.x = X(self.display)
        self.openbox = self.start(["openbox", "--sm-disable"], env)
        self.wait_for(lambda: self.x.cardinals(self.x.root, "_NET_SUPPORTING_WM_CHECK"), "openbox")
        self.trayer = self.start(self.TRAYER, env)
        self.wait_for(lambda: self.x.selection_owner("_NET_SYSTEM_TRAY_S0"), "trayer")
        self.wait_for(lambda: os.path.exists(bus), "dbus-daemon")

    TRAYER = ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
              "--SetDockType", "true", "--SetPartialStrut", "true"]

    def restart_ended(self, env):
        """The window manager and the tray host again, should they have ended (something on the
        machine may end them by name); the names of those that did."""
        ended = []
        if self.openbox.poll() is not None:
            ended.append("openbox (status %d)" % self.openbox.returncode)
            self.openbox = self.start(["openbox", "--sm-disable"], env)
        if self.trayer.poll() is not None:
            ended.append("trayer (status %d)" % self.trayer.returncode)
            self.trayer = self.start(self.TRAYER, env)
        return ended

    def start(self, command, env, **options):
        self.processes.append(subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, **options))
        return self.processes[-1]

    def wait_for(self, ready, what):
        for _ in range(200):
            if ready():
                return
            time.sleep(0.05)
        raise RuntimeError(what + " did not come up")

    def stop(self):
        for process in reversed(self.processes):
            stop_process(process)


def stop_process(process, wait=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(wait)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Sites:
    """The sample sites on free loopback ports, switched between fast, late and silent by the
    HTTP server's state files (`delay`, `hold`)."""

    def __init__(self, work, www):
        self.state = os.path.join(work, "http-state")
        ftp_home = os.path.join(work, "ftp")
        shutil.copytree(os.path.join(SITES, "ftp"), ftp_home)
        for folder in ("html/mes", "html/bugs", "html/bin"):
            os.makedirs(os.path.join(ftp_home, folder), exist_ok=True)
        self.processes = []
        self.http = self.start(work, "server.py", ["--root", www, "--log", os.path.join(work, "http.log"),
                                                   "--ftp-home", ftp_home, "--state", self.state])
        self.ftp = self.start(work, "ftp_server.py", ["--user", FTP_USER, "--password", FTP_PASSWORD,
                                                      "--root", ftp_home, "--log", os.path.join(work, "ftp.log")])
        self.mode = "fast"

    def start(self, work, script, arguments):
        port_file = os.path.join(work, script + ".port")
        self.processes.append(subprocess.Popen(
            [PYTHON, os.path.join(SITES, script), "--port", "0", "--port-file", port_file, "--exit-with-parent"]
            + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(300):
            if os.path.exists(port_file):
                with open(port_file) as f:
                    return int(f.read())
            time.sleep(0.05)
        raise RuntimeError(script + " did not report its port")

    def sites_ini(self, public_key):
        lines = ["[Sites]"] + ["%s=%s" % (role, "ftp://127.0.0.1:%d/" % self.ftp if role == "makerftp"
                                          else "http://127.0.0.1:%d/%s/" % (self.http, role)) for role in ROLES]
        lines += ["[FTP]", "User=" + FTP_USER, "Password=" + FTP_PASSWORD]
        if public_key:
            lines += ["[Update]", "PublicKey=" + public_key]
        return "\r\n".join(lines) + "\r\n"

    def switch(self, mode):
        delay, hold = os.path.join(self.state, "delay"), os.path.join(self.state, "hold")
        if mode == "late":
            with open(delay + ".tmp", "w") as f:
                f.write("3000")
            os.replace(delay + ".tmp", delay)
        elif os.path.exists(delay):
            os.remove(delay)
        if mode == "silent":
            open(hold, "w").close()
        elif os.path.exists(hold):
            os.remove(hold)
        self.mode = mode

    def stop(self):
        self.switch("fast")
        for process in self.processes:
            stop_process(process)


def stage(build, work, sites, env):
    """A program folder installed by Setup's own sequence, with its typhoon list, as run.sh does."""
    folder = os.path.join(work, "program")
    os.makedirs(folder)
    www = os.path.join(build, "tests", "Update", "www")
    key = ""
    if os.path.exists(os.path.join(www, "PublicKey.txt")):
        with open(os.path.join(www, "PublicKey.txt")) as f:
            key = f.read().strip()
    with open(os.path.join(folder, "Typhoon.ini"), "wb") as f:
        f.write(b"[Typhoon]\r\nNumber=12\r\n")
    with open(os.path.join(folder, "Sites.ini"), "wb") as f:
        f.write(sites.sites_ini(key).encode("ascii"))
    staged = dict(env, OMBRIX_PROGRAM_FOLDER=folder)
    log = os.path.join(work, "stage.log")
    with open(log, "ab") as out:
        subprocess.run([os.path.join(build, "bin", "ombrix-stage-install"), os.path.join(build, "installer"), folder,
                        "1"], env=staged, stdout=out, stderr=out, stdin=subprocess.DEVNULL)
        subprocess.run([os.path.join(build, "bin", "ombrix-stage-typhoons"), folder], env=staged, stdout=out,
                       stderr=out, stdin=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(folder, "Ombrix.exe")):
        raise RuntimeError("the staged install made no Ombrix.exe (see %s)" % log)
    return folder


def sample_www(build, work):
    """The sample sites, with the build's signed update package in the maker's folder when it has one."""
    www = os.path.join(work, "www")
    shutil.copytree(os.path.join(SITES, "www"), www)
    package = os.path.join(build, "tests", "Update", "www", "maker")
    if os.path.isdir(package):
        shutil.copytree(package, os.path.join(www, "maker"), dirs_exist_ok=True)
    return www


# ---- the pings ----------------------------------------------------------------------------

class Pinger(threading.Thread):
    """Sends _NET_WM_PING to every managed window of the watched processes that takes it, one
    at a time per window, and times the reply the client sends back to the root window."""

    def __init__(self, display, clock):
        super().__init__(daemon=True)
        self.x = X(display)
        self.clock = clock
        self.pids = frozenset()
        self.note = ""          # what the user did last, for the record
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.slow = []          # (time, title, seconds, answered, what the user did last)
        self.answered = 0
        self.worst = (0.0, "")
        self.known = {}         # window -> (pid, takes pings)

    def run(self):
        x = self.x
        # Qt answers with the structure mask, other toolkits with the substructure one.
        x.select_input(x.root, X.STRUCTURE_NOTIFY | X.SUBSTRUCTURE_NOTIFY)
        ping, protocols = x.atom("_NET_WM_PING"), x.atom("WM_PROTOCOLS")
        waiting, stamp, next_round = {}, 0, 0.0
        while not self.stop.is_set():
            now = time.monotonic()
            if now >= next_round:
                next_round = now + PING_EVERY
                windows = self.windows()
                for window, (sent, _, title, note) in list(waiting.items()):
                    if window not in windows:
                        del waiting[window]
                        if now - sent > SLOW_PING:
                            self.record(title, now - sent, False, note)
                for window, title in windows.items():
                    if window not in waiting:
                        stamp += 1
                        waiting[window] = (time.monotonic(), stamp, title, self.note)
                        x.client_message(window, 0, window, "WM_PROTOCOLS", [ping, stamp, window])
            event = x.next_event(max(0.0, next_round - time.monotonic()))
            if not event or event[0] & 0x7F != 33:
                continue
            kind, data = struct.unpack_from("<I", event, 8)[0], struct.unpack_from("<5I", event, 12)
            if kind != protocols or data[0] != ping or data[2] not in waiting:
                continue
            sent, sent_stamp, title, note = waiting[data[2]]
            if data[1] == sent_stamp:
                del waiting[data[2]]
                latency = time.monotonic() - sent
                with self.lock:
                    self.answered += 1
                if latency > SLOW_PING:
                    self.record(title, latency, True, note)
                self.worse(latency, title)
        for window, (sent, _, title, note) in waiting.items():
            if time.monotonic() - sent > SLOW_PING:
                self.record(title, time.monotonic() - sent, False, note)

    def windows(self):
        x, found = self.x, {}
        pids = self.pids
        try:
            managed = x.cardinals(x.root, "_NET_CLIENT_LIST")
        except XError:
            return found
        for window in managed:
            try:
                if window not in self.known:
                    protocols = x.cardinals(window, "WM_PROTOCOLS")
                    self.known[window] = (x.pid(window), x.atom("_NET_WM_PING") in protocols)
                pid, takes = self.known[window]
                if takes and pid in pids:
                    found[window] = x.title(window)
            except XError:
                continue
        for window in set(self.known) - set(managed):
            del self.known[window]
        return found

    def worse(self, seconds, title):
        with self.lock:
            if seconds > self.worst[0]:
                self.worst = (seconds, title)

    def record(self, title, seconds, answered, note):
        with self.lock:
            self.slow.append((self.clock(), title, seconds, answered, note))
        self.worse(seconds, title)


# ---- the user -----------------------------------------------------------------------------

class User:
    def __init__(self, args):
        self.known_step = None  # the route through the entrance's links taken, and its next step
        self.args = args
        self.random = random.Random(args.seed)
        self.began = time.monotonic()
        self.log = open(args.log, "w", encoding="utf-8") if args.log else None
        self.recent = collections.deque(maxlen=12)
        self.actions = 0
        self.starts = 0
        self.crashes = []       # (start, what, last actions, stderr tail)
        self.reports = []       # (file, digest)
        self.leftovers = []     # (start, pid, command line)
        self.seen_titles = set()
        # (title, width, height) -> [(page's fingerprint, [(x, y, weight) of clicks that changed something])]
        self.hot = collections.defaultdict(list)
        self.previous = None
        self.ombrix = None
        self.term_sent = None
        self.ended_at = None
        self.session_pids = set()
        self.session_names = {}
        self.tray_icon = None
        self.next_switch = 0.0
        self.desktop = self.sites = self.pinger = None
        self.shown = set()
        self.appeared = {}      # window -> when it was first seen
        self.close_due = {}     # window -> when to close it
        self.follow = None      # the window a click just changed or brought up
        self.follow_left = 0    # clicks in it still to come, unless one changes something again
        self.hung = False

    def clock(self):
        return time.monotonic() - self.began

    def note(self, text):
        line = "%8.2f  %s" % (self.clock(), text)
        self.recent.append(line)
        if self.log:
            self.log.write(line + "\n")
            self.log.flush()

    # -- set-up --

    def run(self):
        build = os.path.realpath(self.args.build)
        work = tempfile.mkdtemp(prefix="ombrix-random-user-")
        self.work = work
        home = os.path.join(work, "home")
        for sub in ("config", "data", "cache", "runtime", "bin", "asan", "stage"):
            os.makedirs(os.path.join(home if sub not in ("bin", "asan", "stage") else work, sub), mode=0o700)
        opener = os.path.join(work, "bin", "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\n# Stands in for the browser and the desktop's openers.\nprintf '%%s\\n' \"$*\" >> '%s'\n"
                    % os.path.join(work, "opened.log"))
        os.chmod(opener, 0o755)
        stage_root = os.path.join(work, "stage")
        self.env = {
            "PATH": os.path.join(work, "bin") + ":/usr/local/bin:/usr/bin:/bin",
            "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"), "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb",
            "OMBRIX_REGISTRY": os.path.join(stage_root, "registry.json"),
            "OMBRIX_DRIVE_C": os.path.join(stage_root, "drive_c"),
            "OMBRIX_PROGRAM_FILES": os.path.join(stage_root, "programfiles"),
            "OMBRIX_PROGRAMS_MENU": os.path.join(stage_root, "applications"),
            "OMBRIX_STARTUP": os.path.join(stage_root, "autostart"),
            "OMBRIX_DESKTOP": os.path.join(stage_root, "desktop"),
            "OMBRIX_SYSTEM_FOLDER": os.path.join(stage_root, "system"),
            # Leaks at exit are not what this user looks for; every other report stops the program.
            "ASAN_OPTIONS": "log_path=%s:detect_leaks=0" % os.path.join(work, "asan", "asan"),
        }
        become_subreaper()
        interrupted = False
        try:
            self.desktop = Desktop(work, self.env)
            self.x = self.desktop.x
            self.sites = Sites(work, sample_www(build, work))
            self.folder = stage(build, work, self.sites, self.env)
            # Every start begins from the fresh install: what a first use downloads (Galewick's
            # music, ...) is there to be interrupted again.
            self.pristine = os.path.join(work, "pristine")
            for part in (self.folder, stage_root):
                shutil.copytree(part, os.path.join(self.pristine, os.path.basename(part)), symlinks=True)
            self.infrastructure = subtree(process_table(), [p.pid for p in self.desktop.processes
                                                            + self.sites.processes])
            self.pinger = Pinger(self.desktop.display, self.clock)
            self.pinger.start()
            print("random user: seed %d, %g minutes, build %s, display %s, work %s"
                  % (self.args.seed, self.args.minutes, build, self.desktop.display, work), flush=True)
            self.note("seed %d" % self.args.seed)
            self.loop(self.args.minutes * 60)
        except KeyboardInterrupt:
            interrupted = True
        finally:
            self.finish()
        if not self.pinger:
            return 2
        return self.summary(interrupted)

    def finish(self):
        """The last Ombrix ends as one ended by SIGTERM does, and what it started gets the same
        grace."""
        try:
            if self.ombrix and self.ombrix.poll() is None:
                self.ombrix.terminate()
                self.term_sent = time.monotonic()
                try:
                    self.ombrix.wait(TERM_WAIT)
                except subprocess.TimeoutExpired:
                    self.hung = True
                    self.ombrix.kill()
                    self.ombrix.wait()
            if self.ombrix:
                self.check_exit()
                while not self.end_session():
                    time.sleep(0.5)
        except KeyboardInterrupt:
            pass
        if self.pinger:
            self.pinger.stop.set()
            self.pinger.join(5)
        for part in (self.sites, self.desktop):
            if part:
                part.stop()
        for pid in subtree(process_table(), [os.getpid()]) - {os.getpid()}:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        reap_orphans(set())

    # -- the session: one Ombrix and what it started --

    def start_ombrix(self):
        for part in (self.folder, os.path.join(self.work, "stage")):
            shutil.rmtree(part, ignore_errors=True)
            shutil.copytree(os.path.join(self.pristine, os.path.basename(part)), part, symlinks=True)
        self.starts += 1
        self.err = os.path.join(self.work, "ombrix-%d.err" % self.starts)
        with open(self.err, "wb") as err:
            self.ombrix = subprocess.Popen([os.path.join(self.folder, "Ombrix.exe")], cwd=self.folder, env=self.env,
                                           stdin=subprocess.DEVNULL, stdout=err, stderr=err)
        self.term_sent = self.ended_at = self.tray_icon = None
        self.hung = False
        self.unreachable = None
        self.session_pids = {self.ombrix.pid}
        self.note("start %d of Ombrix (pid %d), sites %s" % (self.starts, self.ombrix.pid, self.sites.mode))

    def track(self):
        """Follows what Ombrix started, directly or detached (re-parented here)."""
        table = process_table()
        mine = {pid for pid, (parent, _, _, _) in table.items() if parent == os.getpid()}
        ours = self.infrastructure | {p.pid for p in self.sites.processes + self.desktop.processes}
        roots = self.session_pids | (mine - ours)
        self.session_pids = subtree(table, roots) | ({self.ombrix.pid} if self.ombrix.poll() is None else set())
        for pid in self.session_pids:
            if pid not in self.session_names and pid in table:
                self.session_names[pid] = (table[pid][2], command_line(pid))
        self.pinger.pids = frozenset(self.session_pids)
        reap_orphans({self.ombrix.pid} | {p.pid for p in self.sites.processes + self.desktop.processes})

    def check_exit(self):
        status = self.ombrix.poll()
        if status is None or self.ended_at is not None:
            return
        self.ended_at = time.monotonic()
        mine = os.path.join(self.work, "asan", "asan.%d" % self.ombrix.pid)
        ordered = self.term_sent is not None and status == -signal.SIGTERM
        if self.hung:
            what = "still running %d s after SIGTERM (killed)" % TERM_WAIT
        elif status < 0 and not ordered:
            what = "killed by signal %d (%s)" % (-status, signal.Signals(-status).name)
        elif os.path.exists(mine):
            what = "stopped by AddressSanitizer (exit %d)" % status
        else:
            what = None
        self.note("Ombrix ended: %s" % (what or ("SIGTERM as sent" if ordered else "exit %d" % status)))
        if what:
            with open(self.err, "rb") as f:
                tail = f.read().decode("utf-8", "replace").splitlines()[-25:]
            self.crashes.append((self.starts, what, list(self.recent), tail))

    def end_session(self):
        """After Ombrix: whatever it started that still runs after the grace time is left behind."""
        if self.ombrix is None:
            return True
        self.track()
        alive = self.session_pids - {self.ombrix.pid}
        table = process_table()
        alive = {pid for pid in alive if pid in table and self.session_names.get(pid, (None,))[0] == table[pid][2]}
        if alive and time.monotonic() - self.ended_at < LEFTOVER_GRACE:
            return False
        helpers = sorted({line.split(" ")[0].rsplit("/", 1)[-1] for pid, (_, line) in self.session_names.items()
                          if pid != self.ombrix.pid})
        self.note("start %d: what it started: %s" % (self.starts, ", ".join(helpers) or "nothing"))
        for pid in sorted(alive):
            line = self.session_names[pid][1]
            self.leftovers.append((self.starts, pid, line))
            self.note("left behind by start %d: pid %d %s" % (self.starts, pid, line))
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.collect_reports()
        self.ombrix = None
        self.session_pids, self.session_names = set(), {}
        self.pinger.pids = frozenset()
        return True

    def collect_reports(self):
        known = {path for path, _ in self.reports}
        for path in sorted(glob.glob(os.path.join(self.work, "asan", "asan.*"))):
            if path in known:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                self.reports.append((path, report_digest(f.read().splitlines())))

    # -- what the user sees --

    def windows(self):
        """Ombrix's visible windows, the managed ones and its pop-ups: (window, title, x, y, w, h)."""
        x, found = self.x, []
        try:
            managed = x.cardinals(x.root, "_NET_CLIENT_LIST_STACKING")
            candidates = [(w, False) for w in managed] + [(w, True) for w in x.children(x.root) if w not in managed]
        except XError:
            return found
        hidden = x.atom("_NET_WM_STATE_HIDDEN")
        for window, popup in candidates:
            try:
                # Most windows at the root are unmapped: the cheaper look first.
                viewable, override = x.attributes(window)
                if not viewable or (popup and not override) or x.pid(window) not in self.session_pids:
                    continue
                if not popup and hidden in x.cardinals(window, "_NET_WM_STATE"):
                    continue
                title = x.title(window)
                found.append((window, title) + x.geometry(window))
            except XError:
                continue
        for window, title, *_ in found:
            if title not in self.seen_titles:
                self.seen_titles.add(title)
                self.note("new window: %s" % (title or "(untitled pop-up)"))
            # A user who changes their mind shuts a window soon after it opened, often while
            # what it opened for is still on its way.
            if window not in self.shown:
                self.appeared[window] = time.monotonic()
                # The entrance is where the user goes on from: shut soon, it would seldom be.
                keeps = any(name in (title or "") for name in KNOWN_LINKS)
                if window in managed and not keeps and self.random.random() < 0.35:
                    self.close_due[window] = time.monotonic() + self.random.uniform(0.3, 6.0)
        self.shown = {t[0] for t in found}
        return found

    def find_tray_icon(self):
        """Ombrix's icon window inside the tray host."""
        if self.tray_icon:
            try:
                if self.x.attributes(self.tray_icon)[0]:
                    return self.tray_icon
            except XError:
                pass
        top = set(self.x.cardinals(self.x.root, "_NET_CLIENT_LIST"))
        stack = [w for w in top if self.x.pid(w) == self.desktop.trayer.pid]
        while stack:
            window = stack.pop()
            try:
                if window not in top and self.x.pid(window) == self.ombrix.pid and self.x.attributes(window)[0]:
                    self.tray_icon = window
                    return window
                stack.extend(self.x.children(window))
            except XError:
                continue
        return None

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + [str(a) for a in arguments], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    # -- actions: each returns what it did, or None when it could not --

    def spots(self, target, image):
        """The spots of this page of this window where a click changed something before."""
        window, title, x, y, w, h = target
        pages = self.hot[(title, w, h)]
        mark = image.fingerprint()
        for seen, spots in pages:
            if len(seen) == len(mark) and sum(a != b for a, b in zip(seen, mark)) <= 8:
                return spots
        pages.append((mark, []))
        return pages[-1][1]

    def pick_point(self, target, image):
        """Where to click in a window: up to half the time a spot of this page where a click
        changed something before (how the walk gets deeper), else mostly on something drawn."""
        window, title, x, y, w, h = target
        spots = self.spots(target, image)
        known = next((routes for name, routes in KNOWN_LINKS.items() if name in (title or "")), None)
        if known and self.random.random() < 0.5:
            # Often the next step of the route begun, else the first of another.
            route, step = self.known_step if self.known_step else (None, 0)
            if route is None or step >= len(route) or self.random.random() < 0.3:
                route, step = self.random.choice(known), 0
            self.known_step = (route, step + 1)
            px, py = self.random.choice(route[step])
            return min(max(0, px), w - 1), min(max(0, py), h - 1)
        self.known_step = None
        busy = image.busy_point(self.random) if self.random.random() < 0.8 else None
        # A few known spots would be clicked over and over: the share grows with their number.
        if spots and self.random.random() < min(0.5, len(spots) / 6):
            # A spot that opened a window leads further than one that changed the page.
            spot = self.random.choices(spots, [weight for _, _, weight in spots])[0]
            px, py, _ = spot
            # Tried again: kept only if it still changes something (another page may be up).
            spots.remove(spot)
            px, py = px + self.random.randint(-2, 2), py + self.random.randint(-2, 2)
        elif busy:
            px, py = busy[0] - x, busy[1] - y
        else:
            px, py = self.random.randrange(max(1, w)), self.random.randrange(max(1, h))
        return min(max(0, px), w - 1), min(max(0, py), h - 1)

    def click_in(self, target, button, count):
        window, title, x, y, w, h = target
        first = self.x.image(x, y, w, h)
        px, py = self.pick_point(target, first)
        shown = {t[0] for t in self.windows()}
        before = self.x.image(x, y, w, h)
        # A window that redraws by itself (a ticker, an animation) tells nothing by its pixels.
        still = before.changed_share(first) < 0.1

        def act():
            self.xdotool("mousemove", x + px, y + py, "click", "--repeat", count, "--delay", 70, button)

        act()
        time.sleep(0.15)
        after = self.x.image(x, y, w, h)
        # A spot that ended Ombrix (終了) leads nowhere deeper.
        ended = self.ombrix.poll() is not None
        self.follow_left -= 1
        now_shown = {t[0] for t in self.windows()}
        if not ended and (now_shown != shown or still and after.changed_share(before) > 0.3):
            # Deeper: the window that came forward (a page, a window the click opened), else this one.
            active = self.x.cardinals(self.x.root, "_NET_ACTIVE_WINDOW")
            self.follow = active[0] if active and active[0] in now_shown else window
            self.follow_left = 4
            # A pop-up (the tray menu) goes with any click: its spots tell nothing.
            popup = self.x.attributes(window)[1] if window in now_shown else True
            spots = [] if popup else self.spots(target, before)
            if not popup and not any(abs(px - sx) < 6 and abs(py - sy) < 6 for sx, sy, _ in spots):
                if len(spots) >= 40:
                    spots.pop(self.random.randrange(len(spots)))
                spots.append((px, py, 3 if now_shown - shown else 1))
        names = {1: "click", 3: "right click"}
        effect = " (changed it)" if self.follow_left == 4 else ""
        return act, "%s%s at (%d,%d) in %s%s" % ("double " if count == 2 else "", names[button], px, py,
                                                 title or "a pop-up", effect)

    def pick_window(self, windows):
        """Often the newest, as a user deals with what just opened, else any, the larger the likelier."""
        if self.random.random() < 0.35:
            return max(windows, key=lambda t: self.appeared.get(t[0], 0))
        return self.random.choices(windows, [max(1, t[4] * t[5]) for t in windows])[0]

    def tray_menu(self):
        icon = self.find_tray_icon()
        if not icon:
            return None
        x, y, w, h = self.x.geometry(icon)
        before = {t[0] for t in self.windows()}
        self.xdotool("mousemove", x + w // 2, y + h // 2, "click", 3)
        for _ in range(30):
            time.sleep(0.05)
            menus = [t for t in self.windows() if t[0] not in before and self.x.attributes(t[0])[1]]
            if menus:
                return None, "tray menu, then " + self.click_in(menus[0], 1, 1)[1]
        return None, "tray menu (did not open)"

    def tray_double_click(self):
        icon = self.find_tray_icon()
        if not icon:
            return None
        x, y, w, h = self.x.geometry(icon)

        def act():
            self.xdotool("mousemove", x + w // 2, y + h // 2, "click", "--repeat", 2, "--delay", 80, 1)

        act()
        return act, "double click on the tray icon"

    def key(self, name):
        """A key to Ombrix's focused window; none when the focus is elsewhere (Alt+F4 would close
        the tray host)."""
        def focused():
            active = self.x.cardinals(self.x.root, "_NET_ACTIVE_WINDOW")[:1]
            return any(active == [t[0]] for t in self.windows())

        def act():
            if focused():
                self.xdotool("key", "--clearmodifiers", name)

        if not focused():
            return None
        act()
        return act, "key " + name

    def wm_close(self, windows):
        managed = [t for t in windows if not self.x.attributes(t[0])[1]]
        if not managed:
            return None
        window, title = self.pick_window(managed)[:2]

        def act():
            self.x.client_message(self.x.root, X.SUBSTRUCTURE_NOTIFY | X.SUBSTRUCTURE_REDIRECT, window,
                                  "_NET_CLOSE_WINDOW", [0, 2])
            self.x.sync()

        act()
        return act, "close %s through the window manager" % title

    def sigterm(self):
        self.term_sent = time.monotonic()
        self.ombrix.send_signal(signal.SIGTERM)
        return None, "SIGTERM to Ombrix while a transfer waits"

    def act(self):
        windows = self.windows()
        alive = self.ombrix.poll() is None
        # No window and no icon: a user could only end it, as the tool then does.
        if alive and not windows and self.term_sent is None and not self.find_tray_icon():
            self.unreachable = self.unreachable or time.monotonic()
            if time.monotonic() - self.unreachable > 60:
                return self.perform(lambda: (self.sigterm(), (None, "SIGTERM: no window and no icon for 60 s"))[1])
        else:
            self.unreachable = None
        for window, due in list(self.close_due.items()):
            target = [t for t in windows if t[0] == window]
            if not target:
                del self.close_due[window]
            elif time.monotonic() >= due:
                del self.close_due[window]
                return self.perform(lambda: self.close_soon(target[0]))
        followed = [t for t in windows if t[0] == self.follow and self.follow_left > 0]
        if followed and self.random.random() < 0.65:
            return self.perform(lambda: self.click_in(followed[0], 1, 1))
        waiting = alive and self.term_sent is None and transfer_waiting({self.sites.http, self.sites.ftp})
        choices = [
            (5 if alive else 0, self.tray_menu),
            (0.1 if alive else 0, self.tray_double_click),
            (40 if windows else 0, lambda: self.click_in(self.pick_window(windows), 1, 1)),
            (6 if windows else 0, lambda: self.click_in(self.pick_window(windows), 3, 1)),
            (4 if windows else 0, lambda: self.click_in(self.pick_window(windows), 1, 2)),
            (5 if windows else 0, lambda: self.key("Escape")),
            (5 if windows else 0, lambda: self.key("Return")),
            (4 if windows else 0, lambda: self.key("alt+F4")),
            (7 if windows else 0, lambda: self.wm_close(windows)),
            (6 if self.previous else 0, self.repeat),
            (0.5 if waiting else 0, self.sigterm),
            (4, self.wait),
        ]
        total = sum(weight for weight, _ in choices)
        pick = self.random.uniform(0, total)
        for weight, action in choices:
            pick -= weight
            if pick < 0:
                break
        self.perform(action)

    def perform(self, action):
        try:
            done = action()
        except XError:
            done = None
        if not done:
            return
        again, text = done
        if text != "wait":
            self.actions += 1
        self.note(text)
        self.pinger.note = text
        self.previous = (again, text) if again else None

    def close_soon(self, target):
        window, title = target[:2]
        how = self.random.random()
        # The keys would reach whatever has the focus: without it, the window manager it is.
        if how < 0.6 or self.x.cardinals(self.x.root, "_NET_ACTIVE_WINDOW")[:1] != [window]:
            return self.wm_close([target])[0], "close %s through the window manager soon after it opened" % title
        # The keys go to the focused window: the new one, unless something took the focus.
        return self.key("alt+F4" if how < 0.8 else "Escape")[0], "key %s soon after %s opened" % (
            "alt+F4" if how < 0.8 else "Escape", title)

    def wait(self):
        time.sleep(self.random.uniform(0.5, 4))
        return None, "wait"

    def repeat(self):
        again, text = self.previous
        again()
        return again, text if text.startswith("again: ") else "again: " + text

    def loop(self, seconds):
        end = time.monotonic() + seconds
        self.next_switch = time.monotonic() + self.random.uniform(5, 60)
        while time.monotonic() < end:
            if time.monotonic() >= self.next_switch:
                mode = self.random.choices(list(MODES), list(MODES.values()))[0]
                self.sites.switch(mode)
                self.note("sites: " + mode)
                self.next_switch = time.monotonic() + self.random.uniform(5, 60)
            if self.ombrix is None:
                self.start_ombrix()
                time.sleep(1.5)
            for name in self.desktop.restart_ended(self.env):
                self.note("%s had ended: started again" % name)
            self.track()
            self.check_exit()
            if self.term_sent and self.ended_at is None and time.monotonic() - self.term_sent > TERM_WAIT:
                self.hung = True
                self.ombrix.kill()
                self.ombrix.wait()
                self.check_exit()
            if self.ended_at is not None:
                if self.end_session():
                    time.sleep(0.5)
                    continue
            self.act()
            time.sleep(self.random.choice([0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 0.8]))

    # -- the end --

    def summary(self, interrupted):
        p = self.pinger
        with p.lock:
            slow = list(p.slow)
            worst = p.worst
            answered = p.answered
        minutes = self.clock() / 60
        out = ["", "==== random user: summary ====",
               "seed %d; %.1f minutes%s; %d starts; %d actions; windows reached: %d"
               % (self.args.seed, minutes, " (interrupted)" if interrupted else "", self.starts, self.actions,
                  len(self.seen_titles)),
               "crashes: %d" % len(self.crashes)]
        for start, what, recent, tail in self.crashes:
            out.append("  start %d: %s; the last actions:" % (start, what))
            out += ["      " + line for line in recent[-8:]]
            if tail:
                out.append("    its stderr, last lines:")
                out += ["      " + line for line in tail[-10:]]
        out.append("sanitizer reports: %d" % len(self.reports))
        for path, lines in self.reports:
            out.append("  " + path)
            out += ["      " + line for line in lines]
        if self.seen_titles:
            out.append("  " + " / ".join(sorted(t or "(untitled pop-up)" for t in self.seen_titles)))
        out.append("processes left behind: %d" % len(self.leftovers))
        out += ["  start %d: pid %d %s" % entry for entry in self.leftovers]
        late = [s for s in slow if s[3]]
        out.append("pings: %d answered; %d answered after more than %g s, %d never answered"
                   % (answered, len(late), SLOW_PING, len(slow) - len(late)))
        for at, title, seconds, answered_, note in slow:
            out.append("  at %.1f s: %s %s %.2f s (after: %s)" % (at, title, "answered after" if answered_
                                                                   else "unanswered for", seconds, note))
        out.append("worst ping: %.3f s%s" % (worst[0], " (%s)" % worst[1] if worst[1] else ""))
        failed = bool(self.crashes or self.reports or self.leftovers or slow)
        out.append("result: %s" % ("FAILED" if failed else "passed"))
        if failed:
            out.append("the work folder is kept: %s" % self.work)
        print("\n".join(out), flush=True)
        if self.log:
            self.log.write("\n".join(out) + "\n")
            self.log.close()
        if not failed:
            shutil.rmtree(self.work, ignore_errors=True)
        return 1 if failed else 0


def interrupt(*_):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=60, help="how long to act (default 60)")
    parser.add_argument("--seed", type=int, default=None, help="repeat a run: the seed it printed")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"), help="the build folder (default build/)")
    parser.add_argument("--log", help="write every action to this file")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = int.from_bytes(os.urandom(4), "little")
    for tool in ("Xvfb", "openbox", "trayer", "xdotool", "dbus-daemon"):
        if not shutil.which(tool):
            sys.exit("random user: %s is not installed (scripts/install-deps.sh installs it)" % tool)
    signal.signal(signal.SIGTERM, interrupt)
    return User(args).run()


if __name__ == "__main__":
    sys.exit(main())
