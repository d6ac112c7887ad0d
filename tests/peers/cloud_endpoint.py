#!/usr/bin/env python3
"""Stand-in for the cloud's WebSocket endpoint, for tests on loopback (127.0.0.1).

  cloud_endpoint.py --cert CERT --key KEY [--mode serve|hang] [--after-login T:text|B:text ...]

Prints the port it listens on as its first line, then one event line per happening:
  ACCEPTED <n>            a TCP connection (n counts from 1)
  TLS_FAILED <n> <why>    the TLS handshake failed (the client refused the certificate)
  UPGRADE <n> <path>      the WebSocket handshake was answered with 101
  TEXT <n> <text>         a text frame (escaped as in peer_io)
  BINARY <n> <bytes>      a binary frame
  PING <n>                a ping (answered with a pong)
  CLOSED <n>              the connection ended
Mode serve speaks TLS and WebSocket; mode hang accepts TCP and never answers. After the first
text frame of a connection (the login) the --after-login frames are sent in order.
Commands on standard input, each answered with "OK <command>":
  SEND <text>     a text frame to every open connection (text unescaped as in peer_io)
  BINARY <text>   a binary frame to every open connection
  FRAGMENTS <a>|<b>|...  one text message sent as one frame per part
  BIG <bytes>     a text frame of that many "x"
  CLOSE           a close frame to every connection, then the TCP connection ends
  MUTE            the open connections read on but answer nothing any more (no pong)
  MODE <mode>     serve or hang for the connections that follow
  QUIT            ends the program
"""

import argparse
import base64
import hashlib
import socket
import ssl
import struct
import sys
import threading

from peer_io import escape, say, unescape

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def frame(opcode, payload, fin=True):
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([n])
    elif n < 65536:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


class Connection:
    def __init__(self, number, sock):
        self.number = number
        self.sock = sock
        self.lock = threading.Lock()
        self.open = False
        self.muted = False

    def send(self, opcode, payload):
        self.send_frames([(opcode, payload, True)])

    def send_frames(self, frames):
        with self.lock:
            if self.open:
                try:
                    self.sock.sendall(b"".join(frame(o, p, fin) for o, p, fin in frames))
                except OSError:
                    self.open = False

    def end(self):
        with self.lock:
            self.open = False
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Endpoint:
    def __init__(self, args):
        self.args = args
        self.mode = args.mode
        self.lock = threading.Lock()
        self.connections = []
        self.count = 0
        self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.tls.load_cert_chain(args.cert, args.key)
        self.after_login = []
        for item in args.after_login:
            kind, _, text = item.partition(":")
            self.after_login.append((0x1 if kind == "T" else 0x2, unescape(text)))

    def serve(self, listener):
        while True:
            sock, _ = listener.accept()
            with self.lock:
                self.count += 1
                number = self.count
                mode = self.mode
            say("ACCEPTED %d" % number)
            threading.Thread(target=self.run, args=(number, sock, mode), daemon=True).start()

    def run(self, number, raw, mode):
        if mode == "hang":
            return  # the socket stays open and silent until the program ends
        try:
            sock = self.tls.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError) as e:
            say("TLS_FAILED %d %s" % (number, escape(str(e).encode("utf-8", "replace"))))
            raw.close()
            return
        conn = Connection(number, sock)
        try:
            self.upgrade(conn)
            with self.lock:
                self.connections.append(conn)
            self.read_frames(conn)
        except (OSError, ValueError, ssl.SSLError):
            pass
        finally:
            with self.lock:
                if conn in self.connections:
                    self.connections.remove(conn)
            conn.open = False
            try:
                sock.close()
            except OSError:
                pass
            say("CLOSED %d" % number)

    def upgrade(self, conn):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.sock.recv(4096)
            if not chunk or len(data) > 65536:
                raise ValueError("no handshake")
            data += chunk
        lines = data.split(b"\r\n")
        path = lines[0].split(b" ")[1].decode("latin-1")
        key = b""
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"sec-websocket-key":
                key = value.strip()
        accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
        conn.sock.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                          b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        conn.open = True
        say("UPGRADE %d %s" % (conn.number, path))

    def read_exact(self, conn, n):
        data = b""
        while len(data) < n:
            chunk = conn.sock.recv(n - len(data))
            if not chunk:
                raise ValueError("closed")
            data += chunk
        return data

    def read_frames(self, conn):
        logged_in = False
        message, message_op = b"", 0
        while True:
            b0, b1 = self.read_exact(conn, 2)
            fin, opcode = b0 & 0x80, b0 & 0x0F
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self.read_exact(conn, 2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self.read_exact(conn, 8))[0]
            mask = self.read_exact(conn, 4) if b1 & 0x80 else b"\0\0\0\0"
            payload = bytes(c ^ mask[i % 4] for i, c in enumerate(self.read_exact(conn, n)))
            if opcode == 0x8:
                conn.send(0x8, payload[:2])
                return
            if conn.muted:
                continue
            if opcode == 0x9:
                say("PING %d" % conn.number)
                conn.send(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            if opcode in (0x1, 0x2):
                message, message_op = payload, opcode
            else:
                message += payload
            if not fin:
                continue
            if message_op == 0x1:
                say("TEXT %d %s" % (conn.number, escape(message)))
                if not logged_in:
                    logged_in = True
                    for op, data in self.after_login:
                        conn.send(op, data)
            else:
                say("BINARY %d %s" % (conn.number, escape(message)))

    def command(self, line):
        word, _, rest = line.partition(" ")
        with self.lock:
            conns = list(self.connections)
        if word == "SEND":
            for c in conns:
                c.send(0x1, unescape(rest))
        elif word == "BINARY":
            for c in conns:
                c.send(0x2, unescape(rest))
        elif word == "FRAGMENTS":
            parts = [unescape(p) for p in rest.split("|")]
            frames = [(0x1 if i == 0 else 0x0, p, i == len(parts) - 1) for i, p in enumerate(parts)]
            for c in conns:
                c.send_frames(frames)
        elif word == "BIG":
            for c in conns:
                c.send(0x1, b"x" * int(rest))
        elif word == "CLOSE":
            for c in conns:
                c.send(0x8, struct.pack(">H", 1000))
                c.end()
        elif word == "MUTE":
            for c in conns:
                c.muted = True
        elif word == "MODE":
            with self.lock:
                self.mode = rest.strip()
        say("OK " + word)
        return word != "QUIT"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--mode", default="serve", choices=["serve", "hang"])
    parser.add_argument("--after-login", action="append", default=[])
    args = parser.parse_args()
    endpoint = Endpoint(args)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    say(str(listener.getsockname()[1]))
    threading.Thread(target=endpoint.serve, args=(listener,), daemon=True).start()
    for line in sys.stdin:
        if not endpoint.command(line.rstrip("\r\n")):
            break


if __name__ == "__main__":
    main()
