#!/usr/bin/python3
"""The sample maker's FTP host: pyftpdlib on 127.0.0.1 with one account.

The account's home is --root, so "/html/mes/bbs.dat" lies at <root>/html/mes/bbs.dat.
--throttle limits the data connections to that many bytes per second, so that a transfer
lasts long enough to be watched or cancelled.
"""

import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import ThreadedFTPServer

import serving


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--root", required=True)
    serving.add_server_arguments(parser)
    parser.add_argument("--throttle", type=int, default=0, help="bytes per second on data connections")
    args = parser.parse_args()

    handlers = [logging.StreamHandler(sys.stdout)]
    if args.log:
        handlers.append(logging.FileHandler(args.log, encoding="utf-8"))
    # pyftpdlib logs commands but never the argument of PASS.
    logging.basicConfig(level=logging.INFO, handlers=handlers, format="%(message)s")

    os.makedirs(args.root, exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root), perm="elradfmwMT")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "Ombrix sample FTP host"
    # A real host makes a failed login wait; the sample one keeps tests quick.
    handler.auth_failed_timeout = 0.1
    if args.throttle > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.throttle
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp

    server = ThreadedFTPServer(("127.0.0.1", args.port), handler)
    port = server.address[1]
    serving.listening(args, port)
    print("serving %s on ftp://127.0.0.1:%d/" % (os.path.abspath(args.root), port), flush=True)
    try:
        server.serve_forever(timeout=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
