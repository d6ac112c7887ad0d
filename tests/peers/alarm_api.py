#!/usr/bin/env python3
"""Stand-in for the alarm API, for tests on loopback.

Listens on 127.0.0.1 (port 0 by default: the OS chooses) and prints the port as the first line
of its standard output. Every request except the control ones is recorded as one JSON line
{"method", "path", "headers", "body", "time", "answer"} in the record file ("answer": the mode
that answers it, "in_flight": how many requests the stand-in was handling at that moment, this one
included), then answered according to the mode:

  success      200 with {"success": true} (or the text given by --reply)
  error:N      200 with {"success": false, "errorcode": N}
  status500    500 with {"success": false}
  hang         never answers (the connection stays open until the client gives up)
  refuse       closes the connection at once, without a reply
  nonjson      200 with an HTML page (what a proxy's login page looks like)
  broken       200 announcing a longer body than it sends, then closes the connection
  slow:S       waits S seconds (a decimal number) before the first byte, then answers as success

The mode is set by --mode and can be changed at run time with
  POST /__control/mode   (body: the mode word)      -> 200 "ok"
  POST /__control/reply  (body: the success reply)  -> 200 "ok"
Scripted answers come before the mode:
  POST /__control/script (body: modes separated by commas) -> each request takes the next one
  POST /__control/group  (body: "GROUP=mode", or "GROUP=" to end it) -> every request whose
                         "kuerzel" is GROUP is answered so, before the script and the mode
  POST /__control/action (body: "ACTION=answer", or "ACTION=" to end it) -> every request whose
                         "action" is ACTION is answered so, after the group's and before the
                         script and the mode; the answer is a mode word or, otherwise, the text of
                         a reply sent with status 200 (any text: a JSON reply, or one that is none)
--script sets the script at start; --action ACTION=answer (repeatable) sets an action's answer.
HTTPS: pass --cert and --key (PEM files); the same port then speaks TLS only, the control
requests included. --ask-client-cert makes the handshake ask for a client certificate (one that
--cert signed; a client without one goes on); the record's "client_certificate" tells whether
the client sent one.
"""

import argparse
import json
import os
import re
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODE_RE = re.compile(r"^(success|status500|hang|refuse|nonjson|broken|slow:\d+(\.\d+)?|error:-?\d+)$")


class State:
    def __init__(self, mode, reply, record):
        self.lock = threading.Lock()
        self.mode = mode
        self.reply = reply
        self.record = record
        self.script = []
        self.groups = {}
        self.actions = {}
        self.in_flight = 0

    def enter(self):
        with self.lock:
            self.in_flight += 1
            return self.in_flight

    def leave(self):
        with self.lock:
            self.in_flight -= 1

    def set_script(self, text):
        modes = [m.strip() for m in text.split(",") if m.strip()]
        if not all(MODE_RE.match(m) for m in modes):
            return False
        with self.lock:
            self.script = modes
        return True

    def set_group(self, text):
        group, _, mode = text.partition("=")
        if mode and not MODE_RE.match(mode):
            return False
        with self.lock:
            if mode:
                self.groups[group] = mode
            else:
                self.groups.pop(group, None)
        return True

    def set_action(self, text):
        action, _, answer = text.partition("=")
        with self.lock:
            if answer:
                self.actions[action] = answer
            else:
                self.actions.pop(action, None)
        return True

    def answer_mode(self, body):
        """The mode (and reply) that answers this request: its group's, its action's, the
        script's next, or the mode."""
        try:
            request = json.loads(body.decode("utf-8", "replace"))
            group, action = request.get("kuerzel"), request.get("action")
        except (ValueError, AttributeError):
            group, action = None, None
        with self.lock:
            if group is not None and group in self.groups:
                return self.groups[group], self.reply
            if isinstance(action, str) and action in self.actions:
                answer = self.actions[action]
                if MODE_RE.match(answer):
                    return answer, self.reply
                return "success", answer
            if self.script:
                return self.script.pop(0), self.reply
            return self.mode, self.reply

    def set_mode(self, mode):
        if not MODE_RE.match(mode):
            return False
        with self.lock:
            self.mode = mode
        return True

    def append(self, entry):
        line = json.dumps(entry, ensure_ascii=False)
        with self.lock:
            if self.record:
                with open(self.record, "a", encoding="utf-8") as f:
                    f.write(line + "\n")
                    f.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "AlarmApiStandIn/1"

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _answer(self, status, text, content_type="application/json; charset=utf-8"):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.close_connection = True

    def _control(self, body):
        state = self.server.state
        text = body.decode("utf-8", "replace").strip()
        if self.path == "/__control/mode":
            if state.set_mode(text):
                return self._answer(200, "ok", "text/plain")
            return self._answer(400, "bad mode", "text/plain")
        if self.path == "/__control/script":
            if state.set_script(text):
                return self._answer(200, "ok", "text/plain")
            return self._answer(400, "bad script", "text/plain")
        if self.path == "/__control/group":
            if state.set_group(text):
                return self._answer(200, "ok", "text/plain")
            return self._answer(400, "bad group mode", "text/plain")
        if self.path == "/__control/action":
            state.set_action(text)
            return self._answer(200, "ok", "text/plain")
        if self.path == "/__control/reply":
            with state.lock:
                state.reply = text
            return self._answer(200, "ok", "text/plain")
        return self._answer(404, "unknown control", "text/plain")

    def _handle(self):
        body = self._body()
        if self.path.startswith("/__control/"):
            return self._control(body)
        state = self.server.state
        in_flight = state.enter()
        try:
            self._answer_request(state, body, in_flight)
        finally:
            state.leave()

    def _answer_request(self, state, body, in_flight):
        mode, reply = state.answer_mode(body)
        state.append({
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
            "time": time.time(),
            # Over HTTPS: whether the client resumed an earlier TLS session.
            "tls_resumed": bool(getattr(self.connection, "session_reused", False)),
            "client_certificate": bool(self.connection.getpeercert())
            if isinstance(self.connection, ssl.SSLSocket) else False,
            "answer": mode,
            "in_flight": in_flight,
        })
        if mode.startswith("slow:"):
            time.sleep(float(mode.split(":", 1)[1]))
            mode = "success"
        if mode == "nonjson":
            return self._answer(200, "<html><body>Anmeldung erforderlich</body></html>", "text/html")
        if mode == "broken":
            data = reply.encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(data) + 100))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data[: max(1, len(data) // 2)])
            self.wfile.flush()
            self.close_connection = True
            return
        if mode == "success":
            return self._answer(200, reply)
        if mode.startswith("error:"):
            code = int(mode.split(":", 1)[1])
            return self._answer(200, json.dumps({"success": False, "errorcode": code}))
        if mode == "status500":
            return self._answer(500, json.dumps({"success": False}))
        if mode == "hang":
            # Hold the connection open without a byte of reply until the client leaves.
            self.close_connection = True
            try:
                self.connection.settimeout(1.0)
                while True:
                    try:
                        if not self.connection.recv(1):
                            return
                    except socket.timeout:
                        continue
            except OSError:
                return
        if mode == "refuse":
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return

    do_POST = _handle
    do_GET = _handle
    do_PUT = _handle


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128  # a general alarm to many groups connects all at once

    def __init__(self, address, state, tls_context):
        self.state = state
        self.tls_context = tls_context
        super().__init__(address, Handler)

    def get_request(self):
        sock, addr = super().get_request()
        if self.tls_context is not None:
            sock.settimeout(10)
            sock = self.tls_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, addr

    def finish_request(self, request, client_address):
        if self.tls_context is not None:
            try:
                request.do_handshake()
            except (ssl.SSLError, OSError):
                return  # a client that does not trust us leaves here
            request.settimeout(None)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # a client that went away is no error of the stand-in


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--mode", default="success")
    parser.add_argument("--reply", default=json.dumps({"success": True}))
    parser.add_argument("--record", default="")
    parser.add_argument("--script", default="")
    parser.add_argument("--action", action="append", default=[])
    parser.add_argument("--cert", default="")
    parser.add_argument("--key", default="")
    parser.add_argument("--ask-client-cert", action="store_true")
    args = parser.parse_args()
    if not MODE_RE.match(args.mode):
        parser.error("unknown mode " + args.mode)

    tls_context = None
    if args.cert:
        tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls_context.minimum_version = ssl.TLSVersion.TLSv1_2
        tls_context.load_cert_chain(args.cert, args.key or None)
        if args.ask_client_cert:
            tls_context.verify_mode = ssl.CERT_OPTIONAL
            tls_context.load_verify_locations(args.cert)

    state = State(args.mode, args.reply, args.record)
    if not state.set_script(args.script):
        parser.error("unknown mode in script " + args.script)
    for answer in args.action:
        state.set_action(answer)
    server = Server(("127.0.0.1", args.port), state, tls_context)
    print(server.server_address[1], flush=True)

    # A test program that dies (a sanitizer abort, a crash) must not leave the stand-in running:
    # it would hold the test runner's output open. The stand-in ends once its parent is gone.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        server.shutdown()

    threading.Thread(target=watch_parent, daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
