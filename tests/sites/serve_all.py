#!/usr/bin/python3
"""Serves the bundled sample sites on their default loopback ports until Ctrl-C.

HTTP: http://127.0.0.1:18931/<role>/ from www/ beside this file.
FTP:  ftp://127.0.0.1:18921/ with the maker's documented account, its home a fresh temporary
      folder seeded from ftp/ beside this file (uploads land there and vanish on exit), or the
      folder --ftp-home names, seeded the same way and kept.
The ports and the account are the defaults of the suite's site table (core/sites.h), so a
program folder without Sites.ini talks to these servers.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
HTTP_PORT = 18931
FTP_PORT = 18921
FTP_USER = "Quelmar"
FTP_PASSWORD = "6482"


def seed_ftp_root(root):
    seed = os.path.join(HERE, "ftp")
    if os.path.isdir(seed):
        shutil.copytree(seed, root, dirs_exist_ok=True)
    for folder in ("html/mes", "html/bugs", "html/bin"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)


def stop(*_):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--http-port", type=int, default=HTTP_PORT)
    parser.add_argument("--ftp-port", type=int, default=FTP_PORT)
    parser.add_argument("--ftp-home", help="the FTP home, for a caller whose other servers read the uploads too")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="ombrix-sites-")
    ftp_root = os.path.abspath(args.ftp_home) if args.ftp_home else os.path.join(work, "ftp")
    seed_ftp_root(ftp_root)
    python = sys.executable or "/usr/bin/python3"
    servers = [
        subprocess.Popen([python, os.path.join(HERE, "server.py"), "--root", os.path.join(HERE, "www"),
                          "--port", str(args.http_port), "--log", os.path.join(work, "http.log"),
                          "--ftp-home", ftp_root, "--state", os.path.join(work, "http-state")]),
        subprocess.Popen([python, os.path.join(HERE, "ftp_server.py"), "--user", FTP_USER,
                          "--password", FTP_PASSWORD, "--root", ftp_root, "--port", str(args.ftp_port),
                          "--log", os.path.join(work, "ftp.log")]),
    ]
    print("sample sites: http://127.0.0.1:%d/  ftp://127.0.0.1:%d/  (Ctrl-C stops both)"
          % (args.http_port, args.ftp_port), flush=True)
    signal.signal(signal.SIGTERM, stop)
    try:
        while all(server.poll() is None for server in servers):
            try:
                servers[0].wait(timeout=0.5)
            except subprocess.TimeoutExpired:
                pass
    except KeyboardInterrupt:
        pass
    finally:
        for server in servers:
            if server.poll() is None:
                server.terminate()
        for server in servers:
            try:
                server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                server.kill()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if all(server.returncode in (0, -signal.SIGTERM, -signal.SIGINT) for server in servers) else 1


if __name__ == "__main__":
    sys.exit(main())
