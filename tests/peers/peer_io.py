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
