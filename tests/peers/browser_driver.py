#!/usr/bin/env python3
"""Drives a headless Chromium over its remote-debugging WebSocket, for page tests on loopback.

Usage:
    browser_driver.py --profile DIR

Commands, one per line on stdin; each is answered by one line on stdout (flushed at once):
    OPEN <url>                       start the browser on the page; "OK <pid>"
    WAIT <seconds> <expected> <js>   evaluate the expression every 200 ms until its value (as
                                     text) equals <expected> (no blanks; "-" for the empty text);
                                     "OK" or "FAIL <last value>"
    SCREENSHOT <path>                PNG of the page; "OK"
    QUIT                             end the browser by its pid; "OK" (also at end of stdin)

The browser listens for the debugger on 127.0.0.1 at a free port, keeps its profile in DIR and
sends everything that is not on loopback to a proxy port where nothing listens, so a page can
reach no other host.
"""

import argparse
import base64
import json
import os
import signal
import socket
import struct
import subprocess
import sys
import time
import urllib.request


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebSocket:
    """A minimal RFC 6455 client: text frames, masked as a client must, pings answered."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise RuntimeError("handshake closed")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise RuntimeError("handshake refused: " + head.decode(errors="replace"))

    def _exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("connection closed")
            data += chunk
        return data

    def _send(self, opcode, payload):
        header = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send_text(self, text):
        self._send(1, text.encode())

    def receive_text(self):
        message = b""
        while True:
            b0, b1 = self._exact(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._exact(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._exact(8))[0]
            mask = self._exact(4) if b1 & 0x80 else None
            payload = self._exact(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = b0 & 0x0F
            if opcode == 9:
                self._send(10, payload)
                continue
            if opcode == 8:
                raise RuntimeError("closed by the browser")
            if opcode in (0, 1):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class Browser:
    def __init__(self, profile):
        self.profile = profile
        self.process = None
        self.ws = None
        self.next_id = 0

    def open(self, url):
        port = free_port()
        nowhere = free_port()  # nothing listens there: every proxied request fails
        args = ["/usr/bin/chromium", "--headless", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-extensions",
                "--remote-debugging-address=127.0.0.1", f"--remote-debugging-port={port}",
                f"--user-data-dir={self.profile}", f"--proxy-server=http://127.0.0.1:{nowhere}",
                "--window-size=900,600", url]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.time() + 60
        target = None
        while time.time() < deadline and target is None:
            try:
                with urllib.request.build_opener(urllib.request.ProxyHandler({})).open(
                        f"http://127.0.0.1:{port}/json/list", timeout=5) as reply:
                    pages = [t for t in json.load(reply) if t.get("type") == "page"]
                    target = pages[0]["webSocketDebuggerUrl"] if pages else None
            except OSError:
                time.sleep(0.2)
        if target is None:
            raise RuntimeError("no page target")
        self.ws = WebSocket(target)
        return self.process.pid

    def call(self, method, params=None):
        self.next_id += 1
        self.ws.send_text(json.dumps({"id": self.next_id, "method": method, "params": params or {}}))
        while True:
            reply = json.loads(self.ws.receive_text())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(reply["error"].get("message", "error"))
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": f"String({expression})", "returnByValue": True})
        return str(result.get("result", {}).get("value", ""))

    def quit(self):
        if self.process and self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(15)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--profile", required=True)
    browser = Browser(parser.parse_args().profile)
    try:
        for line in sys.stdin:
            command, _, rest = line.strip().partition(" ")
            try:
                if command == "OPEN":
                    say(f"OK {browser.open(rest)}")
                elif command == "WAIT":
                    seconds, expected, expression = rest.split(" ", 2)
                    expected = "" if expected == "-" else expected
                    deadline = time.time() + float(seconds)
                    value = None
                    while True:
                        try:
                            value = browser.evaluate(expression)
                        except RuntimeError as e:
                            value = f"<{e}>"
                        if value == expected or time.time() > deadline:
                            break
                        time.sleep(0.2)
                    say("OK" if value == expected else f"FAIL {value}")
                elif command == "SCREENSHOT":
                    data = browser.call("Page.captureScreenshot", {"format": "png"})["data"]
                    with open(rest, "wb") as f:
                        f.write(base64.b64decode(data))
                    say("OK")
                elif command == "QUIT":
                    break
                else:
                    say(f"FAIL unknown command {command}")
            except Exception as e:  # one failed command fails the test, not the driver
                say(f"FAIL {e}")
    finally:
        browser.quit()
        say("OK")


if __name__ == "__main__":
    main()
