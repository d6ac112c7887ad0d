#!/usr/bin/env python3
"""Stand-in for the decoder programs (FMS32, POC32, monitord) that the decoder clients connect to.

Usage:
    decoder_server.py --kind fms32|poc32|monitord [--port N] [--password PW]
                      [--prompt TEXT] [--no-crlf-after-login] [--after-login TEXT]
                      [--banner TEXT] [--telnet-options]

Listens on 127.0.0.1 (port 0 lets the system choose). The first line on stdout is the port number.
After that, every event is one line on stdout (flushed at once):
    CONNECTED                      a client connected
    DISCONNECTED                   a client left
    NEGOTIATION <hex>              telnet command bytes the client sent (refusals)
    RECEIVED <escaped>             a line the client sent (up to CR or LF, escaped as below)
    LOGIN OK / LOGIN FAILED <esc>  poc32: the client answered the password prompt
    OK <command>                   a command from stdin has been carried out
    ERROR <text>                   a command could not be carried out

Peer behaviour per kind, on each new connection:
    poc32: with --password, sends the prompt (default "Password: ", no line end) and checks the first
           line the client sends; a right password is followed by CR LF, a wrong one by CR LF and a
           new prompt.
           --no-crlf-after-login: nothing of its own follows a right password, so the next bytes
           sent (the first telegram) follow the acceptance directly.
           --after-login TEXT: the text (escapes as below; "{now}" stands for the current local time
           as dd.mm.yyyy hh:nn:ss) goes out in the same write as the acceptance of a right password,
           on every login.
    fms32, monitord: send nothing but the --banner text, when given; no login.
    --telnet-options: first sends IAC WILL ECHO, IAC DO TERMINAL-TYPE (a client must refuse both).

Commands, one per line on stdin (text arguments take backslash escapes: \\r \\n \\t \\xNN \\\\):
    SEND <text>     write the text (Latin-1 bytes) to every connected client, in one write
    CLOSE           close every client connection
    PAUSE           stop listening (new connections are refused)
    RESUME          listen again on the same port
    QUIT            end (also at end of stdin)
"""

import argparse
import datetime
import os
import selectors
import socket
import sys

from peer_io import escape, say, unescape

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, TTYPE = 1, 24


class Client:
    def __init__(self, sock):
        self.sock = sock
        self.pending = b""
        self.logged_in = False
        self.after_cr = False


class Server:
    def __init__(self, args):
        self.args = args
        self.sel = selectors.DefaultSelector()
        self.clients = {}
        self.stdin_pending = b""
        self.listener = None
        self.port = args.port
        self.listen()
        self.sel.register(sys.stdin, selectors.EVENT_READ, "stdin")

    def listen(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("127.0.0.1", self.port))
        s.listen(8)
        self.port = s.getsockname()[1]
        self.listener = s
        self.sel.register(s, selectors.EVENT_READ, "listen")

    def pause(self):
        if self.listener:
            self.sel.unregister(self.listener)
            self.listener.close()
            self.listener = None

    def prompt(self, client):
        client.sock.sendall(self.args.prompt.encode("latin-1"))

    def acceptance(self):
        data = b"" if self.args.no_crlf_after_login else b"\r\n"
        if self.args.after_login:
            now = datetime.datetime.now().strftime("%d.%m.%Y %H:%M:%S")
            data += unescape(self.args.after_login.replace("{now}", now))
        return data

    def accept(self):
        sock, _ = self.listener.accept()
        client = Client(sock)
        self.clients[sock] = client
        self.sel.register(sock, selectors.EVENT_READ, "client")
        say("CONNECTED")
        if self.args.telnet_options:
            sock.sendall(bytes([IAC, WILL, ECHO, IAC, DO, TTYPE]))
        if self.args.banner:
            sock.sendall(unescape(self.args.banner))
        if self.args.kind == "poc32" and self.args.password is not None:
            self.prompt(client)
        else:
            client.logged_in = True

    def drop(self, sock):
        self.sel.unregister(sock)
        sock.close()
        del self.clients[sock]
        say("DISCONNECTED")

    def strip_telnet(self, client, data):
        out = bytearray()
        cmd = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b == IAC and i + 1 < len(data) and data[i + 1] == IAC:
                out.append(IAC)
                i += 2
            elif b == IAC and i + 2 < len(data) and data[i + 1] in (WILL, WONT, DO, DONT):
                cmd += data[i:i + 3]
                i += 3
            else:
                out.append(b)
                i += 1
        if cmd:
            say("NEGOTIATION " + cmd.hex())
        return bytes(out)

    def read(self, sock):
        client = self.clients[sock]
        try:
            data = sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.drop(sock)
            return
        data = self.strip_telnet(client, data)
        if client.after_cr and data.startswith(b"\n"):
            data = data[1:]
        client.after_cr = False
        client.pending += data
        while True:
            ends = [p for p in (client.pending.find(b"\r"), client.pending.find(b"\n")) if p >= 0]
            if not ends:
                break
            cut = min(ends)
            line = client.pending[:cut]
            line_end = client.pending[cut:cut + 1]
            client.pending = client.pending[cut + 1:]
            if line_end == b"\r":
                if client.pending.startswith(b"\n"):
                    client.pending = client.pending[1:]
                elif not client.pending:
                    client.after_cr = True
            say("RECEIVED " + escape(line))
            if not client.logged_in and line:
                if line.decode("latin-1") == self.args.password:
                    client.logged_in = True
                    say("LOGIN OK")
                    sock.sendall(self.acceptance())
                else:
                    say("LOGIN FAILED " + escape(line))
                    sock.sendall(b"\r\n")
                    self.prompt(client)

    def command(self, line):
        word, _, arg = line.partition(" ")
        word = word.upper()
        if word == "SEND":
            data = unescape(arg)
            for sock in list(self.clients):
                sock.sendall(data)
        elif word == "CLOSE":
            for sock in list(self.clients):
                self.drop(sock)
        elif word == "PAUSE":
            self.pause()
        elif word == "RESUME":
            if not self.listener:
                self.listen()
        elif word == "QUIT":
            return False
        elif word:
            say("ERROR unknown command " + word)
            return True
        say("OK " + word)
        return True

    def run(self):
        say(str(self.port))
        while True:
            for key, _ in self.sel.select():
                if key.data == "listen":
                    self.accept()
                elif key.data == "client":
                    self.read(key.fileobj)
                elif not self.read_commands():
                    return

    def read_commands(self):
        """Runs every complete command line that has arrived; false at the end of stdin or QUIT.
        Read unbuffered: a buffered readline would keep lines that select no longer reports."""
        chunk = os.read(sys.stdin.fileno(), 65536)
        if not chunk:
            return False
        self.stdin_pending += chunk
        while b"\n" in self.stdin_pending:
            raw, self.stdin_pending = self.stdin_pending.split(b"\n", 1)
            if not self.command(raw.decode("utf-8", "replace").rstrip("\r")):
                return False
        return True


def main():
    parser = argparse.ArgumentParser(description="decoder program stand-in")
    parser.add_argument("--kind", choices=["fms32", "poc32", "monitord"], required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--password")
    parser.add_argument("--prompt", default="Password: ")
    parser.add_argument("--no-crlf-after-login", action="store_true")
    parser.add_argument("--after-login")
    parser.add_argument("--banner")
    parser.add_argument("--telnet-options", action="store_true")
    Server(parser.parse_args()).run()


if __name__ == "__main__":
    main()
