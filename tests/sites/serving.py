"""Start-up shared by the sample sites' servers: the options every server takes, the port
file a test waits for, and leaving with the test that started the server."""

import os
import threading
import time


def add_server_arguments(parser):
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--exit-with-parent", action="store_true")


def write_port_file(path, port):
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, path)


def exit_with_parent():
    """Leave no server behind when the test that started us dies."""
    parent = os.getppid()

    def watch():
        while True:
            time.sleep(0.5)
            if os.getppid() != parent:
                os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def listening(args, port):
    """Tell whoever waits that the server is up on port."""
    if args.port_file:
        write_port_file(args.port_file, port)
    if args.exit_with_parent:
        exit_with_parent()
