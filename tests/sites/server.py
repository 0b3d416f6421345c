#!/usr/bin/python3
"""The sample outside sites: a small threaded HTTP server on 127.0.0.1.

Serves a folder (by default www/ beside this file, one subfolder per site role) byte for
byte, and on request misbehaves the way real sites do. Reserved path prefixes:

  /__status/<code>/<path>      answer <code> with a small error page
  /__empty/<path>              an empty 200
  /__slow/<ms>/<path>          <path> trickled 16 bytes at a time, <ms> between pieces
  /__trickle/<ms>/<path>       <path> one byte at a time, <ms> between bytes
  /__headers/<ms>/<path>       a 200 whose header lines come one every <ms> and never end
  /__chunked/<ms>/<path>       <path> as one HTTP/1.1 chunk every <ms>, for ever
  /__big/<bytes>/<path>        <path> repeated to exactly <bytes> bytes
  /__cut/<path>                <path> with its full length declared, cut off half-way
  /__nolength/<path>           <path> without a declared length (ends when the server closes)
  /__hang/<path>               read the request, never answer
  /__delay/<ms>/<path>         wait <ms>, then answer <path> as without the prefix (every
                               other prefix and the maker's scripts included)
  /__failfirst/<path>          the first request of <path> answers 503, later ones serve it
  /__charset/<name>/<path>     <path> declared as text/html; charset=<name>
  /__redirect?to=<url>         302 to <url> (also /__redirect/<code>?to=<url>)

Held answers, switched by files in --state that a test makes and removes:
  hold                         while it lies there, every request waits before its answer
                               (its raw path is appended to held.log when it starts waiting,
                               and to closed.log when the client hangs up meanwhile)
  delay                        holding a number of ms: while it lies there, every answer waits
                               that long (read when the request arrives, after any hold)

The maker's scripts answer as the real ones would (a stored file of the same name wins):
  /maker/BugDB.php             one report id per line (CR LF after each): the seeded
                               maker/bugs/<id>.dat and the uploads <ftp-home>/html/bugs/Report<id>.dat
  /maker/bugs/<id>.dat         a seeded report, else the upload of that id
  /maker/bbs/soft.php?name<name>&msg=<msg>
                               appends "name,address,message,date" to a working copy of
                               maker/bbs/write.txt (in --state), which /maker/bbs/write.txt then serves
  /maker/mail.php?Inv=<text>   the survey: answers "OK"

A request with a query is answered from the stored file "<path>@<query>" when there is
one (several pages behind one script address), otherwise from <path> as before.

Pages are CP932 and declared so, unless /__charset/ says otherwise. Every request is logged
as "METHOD raw-path status" to stdout and to --log before it is answered.
"""

import argparse
import os
import re
import select
import socket
import shutil
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import serving

HERE = os.path.dirname(os.path.abspath(__file__))

TYPES = {
    ".htm": "text/html; charset=Shift_JIS",
    ".html": "text/html; charset=Shift_JIS",
    ".txt": "text/plain; charset=Shift_JIS",
    ".dat": "text/plain; charset=Shift_JIS",
    ".lst": "text/plain; charset=Shift_JIS",
    ".php": "text/plain; charset=Shift_JIS",
    ".cgi": "text/plain; charset=Shift_JIS",
    ".asx": "video/x-ms-asf",
    ".jpg": "image/jpeg",
    ".jpeg": "image/jpeg",
    ".gif": "image/gif",
    ".png": "image/png",
    ".bmp": "image/bmp",
    ".mp3": "audio/mpeg",
}

ERROR_PAGE = "<HTML><BODY>エラー %d</BODY></HTML>\r\n"


class Log:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", encoding="utf-8", newline="\n") if path else None

    def write(self, line):
        with self.lock:
            print(line, flush=True)
            if self.file:
                self.file.write(line + "\n")
                self.file.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "OmbrixSample/1.0"
    root = HERE
    log = None
    stopping = threading.Event()
    ftp_home = None  # the FTP account's home, where uploaded reports land
    state = None  # working copies of the files the scripts change
    board_lock = threading.Lock()
    failed_once = set()  # the /__failfirst/ paths already answered 503
    held_lock = threading.Lock()
    failed_lock = threading.Lock()

    def log_message(self, format, *args):  # the request log says all that matters
        pass

    def do_GET(self):
        self.answer(send_body=True)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    # ---- routing ------------------------------------------------------------------------

    def wait_while_held(self):
        """False when the client hung up while its answer was held."""
        hold = os.path.join(self.state, "hold")
        if os.path.exists(hold):
            with self.held_lock:
                with open(os.path.join(self.state, "held.log"), "a", encoding="utf-8") as held:
                    held.write(self.path + "\n")
            while os.path.exists(hold) and not self.stopping.wait(0.005):
                if self.client_gone():
                    with self.held_lock:
                        with open(os.path.join(self.state, "closed.log"), "a", encoding="utf-8") as closed:
                            closed.write(self.path + "\n")
                    self.close_connection = True
                    return False
        return True

    def client_gone(self):
        """The client closed its side: a read would return nothing."""
        try:
            readable, _, _ = select.select([self.connection], [], [], 0)
            return bool(readable) and self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def wait_while_delayed(self):
        """False when the server stopped meanwhile."""
        try:
            with open(os.path.join(self.state, "delay")) as delay:
                ms = int(delay.read().strip() or 0)
        except (OSError, ValueError):
            return True
        return not self.stopping.wait(ms / 1000.0)

    def answer(self, send_body):
        if not self.wait_while_held():
            self.logged(0)  # the client hung up before its answer
            return
        if not self.wait_while_delayed():
            self.close_connection = True
            return
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path

        m = re.match(r"^/__delay/(\d+)(/.*)$", path)
        if m:
            if self.stopping.wait(int(m.group(1)) / 1000.0):
                self.close_connection = True
                return
            path = m.group(2)

        if path == "/__redirect" or path.startswith("/__redirect/"):
            code = path[len("/__redirect/"):] if path.startswith("/__redirect/") else "302"
            target = urllib.parse.parse_qs(parsed.query).get("to", [""])[0]
            code = int(code) if code.isdigit() else 302
            if not target:
                return self.error_page(400, send_body)
            self.logged(code)
            self.send_response(code)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        m = re.match(r"^/__status/(\d{3})(/.*)?$", path)
        if m:
            return self.error_page(int(m.group(1)), send_body)

        m = re.match(r"^/__failfirst(/.*)$", path)
        if m:
            with self.failed_lock:
                first = m.group(1) not in self.failed_once
                self.failed_once.add(m.group(1))
            if first:
                return self.error_page(503, send_body)
            path = m.group(1)

        if path.startswith("/maker/") and self.read_file(path) is None or path == "/maker/bbs/write.txt":
            body = self.maker_script(path, parsed.query)
            if body is not None:
                self.logged(200)
                self.send_response(200)
                self.send_header("Content-Type", self.content_type(path))
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if send_body:
                    self.wfile.write(body)
                return

        if path.startswith("/__hang/"):
            self.logged(0)
            # Hold the connection open without a byte until the server stops.
            self.stopping.wait()
            self.close_connection = True
            return

        m = re.match(r"^/__headers/(\d+)(/.*)$", path)
        if m:
            return self.endless_headers(int(m.group(1)))

        m = re.match(r"^/__chunked/(\d+)(/.*)$", path)
        if m:
            return self.endless_chunks(int(m.group(1)), m.group(2))

        if path.startswith("/__empty/"):
            self.logged(200)
            self.send_response(200)
            self.send_header("Content-Type", self.content_type(path))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        charset = None
        pause_ms = None
        cut = False
        declare_length = True
        m = re.match(r"^/__charset/([A-Za-z0-9_.-]+)(/.*)$", path)
        if m:
            charset, path = m.group(1), m.group(2)
        piece = 16
        size = None
        m = re.match(r"^/__slow/(\d+)(/.*)$", path)
        if m:
            pause_ms, path = int(m.group(1)), m.group(2)
        m = re.match(r"^/__trickle/(\d+)(/.*)$", path)
        if m:
            pause_ms, piece, path = int(m.group(1)), 1, m.group(2)
        m = re.match(r"^/__big/(\d+)(/.*)$", path)
        if m:
            size, path = int(m.group(1)), m.group(2)
        if path.startswith("/__cut/"):
            cut, path = True, path[len("/__cut"):]
        if path.startswith("/__nolength/"):
            declare_length, path = False, path[len("/__nolength"):]

        body = self.read_file(path + "@" + parsed.query) if parsed.query else None
        if body is None:
            body = self.read_file(path)
        if body is None:
            return self.error_page(404, send_body)
        if size is not None:
            body = (body * (size // max(1, len(body)) + 1))[:size]

        content_type = self.content_type(path)
        if charset:
            content_type = "text/html; charset=" + charset
        # One byte range ("bytes=a-b", "bytes=a-"), as media players ask for; anything else
        # is answered whole.
        status, content_range = 200, None
        wanted = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range") or "")
        if wanted and int(wanted.group(1)) < len(body):
            first = int(wanted.group(1))
            last = min(int(wanted.group(2)), len(body) - 1) if wanted.group(2) else len(body) - 1
            content_range = "bytes %d-%d/%d" % (first, last, len(body))
            status, body = 206, body[first:last + 1]
        self.logged(status)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Accept-Ranges", "bytes")
        if content_range:
            self.send_header("Content-Range", content_range)
        if declare_length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not send_body:
            return
        if cut:
            body = body[: len(body) // 2]
        try:
            if pause_ms is None:
                self.wfile.write(body)
            else:
                for i in range(0, len(body), piece):
                    self.wfile.write(body[i:i + piece])
                    self.wfile.flush()
                    if self.stopping.wait(pause_ms / 1000.0):
                        break
        except OSError:  # the client gave up
            pass
        self.close_connection = True

    def endless_headers(self, pause_ms):
        self.logged(200)
        self.close_connection = True
        try:
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\n")
            n = 0
            while not self.stopping.wait(pause_ms / 1000.0):
                n += 1
                self.wfile.write(b"X-Wait: %d\r\n" % n)
                self.wfile.flush()
        except OSError:
            pass

    def endless_chunks(self, pause_ms, path):
        body = self.read_file(path)
        if not body:
            return self.error_page(404, True)
        self.logged(200)
        self.close_connection = True
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: %s\r\nTransfer-Encoding: chunked\r\n"
                             b"Connection: close\r\n\r\n" % self.content_type(path).encode("ascii"))
            while True:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(body), body))
                self.wfile.flush()
                if self.stopping.wait(pause_ms / 1000.0):
                    break
        except OSError:
            pass

    # ---- the maker's scripts ------------------------------------------------------------

    def maker_script(self, path, query):
        """The body a script of the maker's server answers with; None when path is none."""
        if path == "/maker/BugDB.php":
            return "".join(i + "\r\n" for i in self.bug_ids()).encode("ascii")
        m = re.match(r"^/maker/bugs/([0-9A-F]+)\.dat$", path)
        if m:
            return self.uploaded_report(m.group(1))
        if path == "/maker/bbs/soft.php":
            self.append_post(query)
            return b"OK"
        if path == "/maker/bbs/write.txt":
            copy = os.path.join(self.state, "write.txt")
            with self.board_lock:
                if os.path.isfile(copy):
                    with open(copy, "rb") as f:
                        return f.read()
            return None
        if path == "/maker/mail.php":
            return b"OK"
        return None

    def bug_ids(self):
        seeded = os.path.join(self.root, "maker", "bugs")
        ids = sorted(n[:-4] for n in os.listdir(seeded) if n.endswith(".dat")) if os.path.isdir(seeded) else []
        uploads = os.path.join(self.ftp_home, "html", "bugs") if self.ftp_home else None
        if uploads and os.path.isdir(uploads):
            ids += sorted(n[6:-4] for n in os.listdir(uploads)
                          if re.match(r"^Report[0-9A-F]+\.dat$", n) and n[6:-4] not in ids)
        return ids

    def uploaded_report(self, report_id):
        if not self.ftp_home:
            return None
        path = os.path.join(self.ftp_home, "html", "bugs", "Report%s.dat" % report_id)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def append_post(self, query):
        # "name<name>&msg=<message>": no "=" after name, as the board's poster sends it.
        if not query.startswith("name"):
            return
        name, _, message = query[len("name"):].partition("&msg=")

        def text(raw):
            return urllib.parse.unquote_to_bytes(raw).decode("cp932", errors="replace")

        # A comma would shift the fields of the line; line breaks are stored as <br>.
        message = re.sub(r"\r\n|\r|\n", "<br>", text(message)).replace(",", "，")
        line = ",".join([text(name).replace(",", "，"), self.client_address[0], message,
                         time.strftime("%Y/%m/%d %H:%M:%S")])
        copy = os.path.join(self.state, "write.txt")
        with self.board_lock:
            if not os.path.isfile(copy):
                seed = os.path.join(self.root, "maker", "bbs", "write.txt")
                if os.path.isfile(seed):
                    shutil.copyfile(seed, copy)
                else:
                    open(copy, "wb").close()
            with open(copy, "rb") as f:
                board = f.read()
            with open(copy, "ab") as f:
                f.write((b"\r\n" if board else b"") + line.encode("cp932", errors="replace"))

    # ---- helpers ------------------------------------------------------------------------

    def logged(self, status):
        if self.log:
            self.log.write("%s %s %d" % (self.command, self.path, status))

    def error_page(self, code, send_body):
        body = (ERROR_PAGE % code).encode("cp932")
        self.logged(code)
        self.send_response(code)
        self.send_header("Content-Type", "text/html; charset=Shift_JIS")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def content_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def read_file(self, url_path):
        # Addresses carry CP932 percent-escapes; files on disk have ordinary (UTF-8) names.
        try:
            decoded = urllib.parse.unquote_to_bytes(url_path).decode("cp932")
        except UnicodeDecodeError:
            return None
        parts = [p for p in decoded.split("/") if p not in ("", ".", "..")]
        root = os.path.realpath(self.root)
        full = os.path.realpath(os.path.join(root, *parts))
        if full != root and not full.startswith(root + os.sep):
            return None
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        if not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(HERE, "www"))
    parser.add_argument("--ftp-home", help="the FTP account's home, whose html/bugs BugDB.php lists")
    parser.add_argument("--state", help="folder for the working copies the scripts change")
    serving.add_server_arguments(parser)
    args = parser.parse_args()

    Handler.root = os.path.abspath(args.root)
    Handler.log = Log(args.log)
    Handler.ftp_home = os.path.abspath(args.ftp_home) if args.ftp_home else None
    own_state = not args.state
    Handler.state = tempfile.mkdtemp(prefix="ombrix-http-") if own_state else os.path.abspath(args.state)
    os.makedirs(Handler.state, exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    serving.listening(args, port)
    print("serving %s on http://127.0.0.1:%d/" % (Handler.root, port), flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        Handler.stopping.set()
        server.server_close()
        if own_state:
            shutil.rmtree(Handler.state, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
