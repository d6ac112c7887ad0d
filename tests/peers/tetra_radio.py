#!/usr/bin/env python3
"""Stand-in for a TETRA radio on its peripheral equipment interface (AT commands), on the far end
of a pseudo-terminal pair (socat pty,raw,echo=0,link=DIR/comN pty,raw,echo=0,link=DIR/radioN).

Usage:
    tetra_radio.py --device DIR/radioN [--silent PREFIX]... [--reply-at N]

Records every byte it receives. A command ends at CR (an LF right after it belongs to it); each
command is answered with "OK" CR LF, except:
    --silent PREFIX   commands starting with PREFIX get no answer (repeatable)
    --reply-at N      only every Nth bare "AT" is answered (default 1: each)

Events on stdout, one line each (flushed at once):
    READY                   the device is open
    RECEIVED <escaped>      a command (without its CR LF / CR)
    DUMP <escaped>          every byte received so far, exactly (answer to DUMP)
    OK <command>            a command from stdin has been carried out

Commands on stdin (text arguments take backslash escapes: \\r \\n \\t \\xNN \\\\):
    SEND <text>     write the text (Latin-1 bytes) to the device, in one write (a text longer
                    than the terminal's buffer in as many as it takes)
    DUMP            report every byte received so far
    QUIT            end (also at end of stdin)
"""

import argparse
import os

from peer_io import escape, open_device, say, serve


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--device", required=True)
    ap.add_argument("--silent", action="append", default=[])
    ap.add_argument("--reply-at", type=int, default=1)
    args = ap.parse_args()

    fd = open_device(args.device)
    say("READY")

    received = bytearray()
    pending = bytearray()
    at_count = 0

    def answer(command: bytes):
        nonlocal at_count
        text = command.decode("latin-1")
        say("RECEIVED " + escape(command))
        if any(text.startswith(p) for p in args.silent):
            return
        if text == "AT":
            at_count += 1
            if at_count % args.reply_at:
                return
        os.write(fd, b"OK\r\n")

    def on_device(data: bytes):
        nonlocal pending
        received.extend(data)
        pending += data
        # a command ends at CR; an LF right after the CR is skipped with it
        while True:
            cr = pending.find(b"\r")
            if cr < 0:
                break
            command = bytes(pending[:cr]).lstrip(b"\n")
            del pending[: cr + 1]
            answer(command)
        if pending.startswith(b"\n"):
            del pending[:1]

    def on_command(word: str, _rest: str):
        if word == "DUMP":
            say("DUMP " + escape(bytes(received)))

    serve(fd, on_device, on_command)


if __name__ == "__main__":
    main()
