"""What the stand-ins in tests/peers share: event lines on stdout and the backslash escapes of
their command arguments and reports (\\r \\n \\t \\xNN \\\\ over Latin-1 bytes)."""

import codecs
import sys


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def escape(data: bytes) -> str:
    return data.decode("latin-1").encode("unicode_escape").decode("ascii")


def unescape(text: str) -> bytes:
    return codecs.decode(text, "unicode_escape").encode("latin-1")


def write_all(fd, data: bytes):
    """Writes every byte: one write, unless the terminal's buffer takes less at a time."""
    import os
    import select

    view = memoryview(data)
    while view:
        try:
            view = view[os.write(fd, view):]
        except BlockingIOError:
            select.select([], [fd], [], 1.0)


def open_device(path: str) -> int:
    """The far end of a pseudo-terminal pair, raw and non-blocking."""
    import os
    import termios
    import tty

    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(fd, termios.TCSANOW)
    return fd


def serve(fd: int, on_device, on_command):
    """Hands the device's bytes to on_device(data) and the commands on stdin to
    on_command(word, rest) (word in upper case), answering each with "OK <word>". SEND <text>
    (backslash escapes) writes to the device and QUIT ends, as does the end of stdin or of the
    device."""
    import os
    import selectors

    sel = selectors.DefaultSelector()
    sel.register(fd, selectors.EVENT_READ, "device")
    sel.register(sys.stdin, selectors.EVENT_READ, "stdin")
    while True:
        for key, _ in sel.select():
            if key.data == "device":
                try:
                    data = os.read(fd, 4096)
                except BlockingIOError:
                    continue
                except OSError:
                    return
                on_device(data)
                continue
            line = sys.stdin.readline()
            if not line:
                return
            word, _, rest = line.rstrip("\n").partition(" ")
            word = word.upper()
            if word == "SEND":
                write_all(fd, unescape(rest))
            elif word == "QUIT":
                say("OK QUIT")
                return
            else:
                on_command(word, rest)
            say("OK " + word)
