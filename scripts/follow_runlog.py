#!/usr/bin/python3
"""Prints the lines Torvik adds to its run log, as UTF-8 without CRs, until a process ends.

    follow_runlog.py RUNLOG --from OFFSET --until-pid PID [--prefix TEXT]

Starts at OFFSET, the log's size before the run, so only this run's lines show; a log
that is shorter than that (a new one) is read from its start. The log is GBK text with
CR LF line ends.
"""
import argparse
import os
import sys
import time


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("runlog")
    parser.add_argument("--until-pid", type=int, required=True)
    parser.add_argument("--from", dest="offset", type=int, default=0)
    parser.add_argument("--prefix", default="")
    args = parser.parse_args()
    offset = args.offset
    pending = b""
    while True:
        running = alive(args.until_pid)
        size = os.path.getsize(args.runlog) if os.path.exists(args.runlog) else 0
        if size < offset:  # a new file: read it from its start
            offset, pending = 0, b""
        if size > offset:
            with open(args.runlog, "rb") as f:
                f.seek(offset)
                chunk = f.read(size - offset)
            offset += len(chunk)
            *lines, pending = (pending + chunk).split(b"\n")
            for line in lines:
                print(args.prefix + line.rstrip(b"\r").decode("gbk", "replace"), flush=True)
        if not running:
            return 0
        time.sleep(0.2)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (KeyboardInterrupt, BrokenPipeError):
        sys.exit(0)
