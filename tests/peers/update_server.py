#!/usr/bin/env python3
"""Stand-in for the update server of the updater, for tests on loopback.

  update_server.py serve ROOT [CERT KEY]
                                listens on 127.0.0.1 (a port the OS chooses) and prints the port
                                as the first line of its standard output; with CERT and KEY (PEM
                                files) the port speaks TLS only
  update_server.py zip OUT ENTRIES writes the zip archive OUT from ENTRIES, a JSON file listing the
                                entries: {"name", "data", "mode" (Unix bits, optional),
                                "symlink": target (optional), "dos": true (no Unix attributes)}

The server records every request as one JSON line {"method", "path", "headers" (names in lower
case), "body"} in ROOT/requests.log and answers from files in ROOT that the test writes at any time:
  moved.json        {"PATH": [STATUS, LOCATION], ...}: a request of any method for PATH is sent on
                    to LOCATION with STATUS (before anything below)
  reply.json        the reply to the next POST, served once (then renamed reply.json.served);
                    without it the reply is {"files":{}}
  reply_status      the status of the next POST's reply, served once (its body: reply.json when
                    there is one, else none)
  reply_cut         a number N, served once: the next POST's reply announces N bytes more than it
                    sends, then the connection closes
  files/NAME        the body of GET /files/NAME (404 when missing)
  status/NAME       a status number that GET /files/NAME answers instead, without a body
  redirect/NAME     a location that GET /files/NAME is sent on to (302)
"""

import json
import os
import ssl
import stat
import sys
import threading
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def _record(self, body):
        entry = {"method": self.command, "path": self.path,
                 "headers": {k.lower(): v for k, v in self.headers.items()},
                 "body": body.decode("utf-8", "replace")}
        with self.server.lock:
            with open(os.path.join(self.server.root, "requests.log"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def _answer(self, status, data, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.close_connection = True

    def _take(self, name):
        """The content of ROOT/name, served once (renamed to name.served); None without it."""
        path = os.path.join(self.server.root, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        os.replace(path, path + ".served")
        return data

    def _moved(self):
        """Sends the request on when moved.json names its path; True when it did."""
        moved = os.path.join(self.server.root, "moved.json")
        if not os.path.isfile(moved):
            return False
        with open(moved, encoding="utf-8") as f:
            target = json.load(f).get(self.path)
        if not target:
            return False
        self.send_response(int(target[0]))
        self.send_header("Location", target[1])
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        return True

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self._record(body)
        if self._moved():
            return
        with self.server.lock:
            data = self._take("reply.json")
            status = self._take("reply_status")
            cut = self._take("reply_cut")
        if status is not None:
            return self._answer(int(status.strip()), data or b"")
        if data is None:
            data = b'{"files":{}}'
        if cut is not None:
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data) + int(cut.strip())))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
            self.close_connection = True
            return
        self._answer(200, data)

    def do_GET(self):
        self._record(b"")
        if self._moved():
            return
        if not self.path.startswith("/files/"):
            return self._answer(404, b"")
        name = self.path[len("/files/"):]
        status = os.path.join(self.server.root, "status", name)
        if os.path.isfile(status):
            with open(status) as f:
                return self._answer(int(f.read().strip()), b"")
        redirect = os.path.join(self.server.root, "redirect", name)
        if os.path.isfile(redirect):
            with open(redirect) as f:
                location = f.read().strip()
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        path = os.path.join(self.server.root, "files", name)
        if "/" in name or not os.path.isfile(path):
            return self._answer(404, b"")
        with open(path, "rb") as f:
            self._answer(200, f.read(), "application/zip")


def make_zip(out, entries_file):
    with open(entries_file, encoding="utf-8") as f:
        entries = json.load(f)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for e in entries:
            info = zipfile.ZipInfo(e["name"], date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            data = e.get("data", "")
            if e.get("dos"):
                info.create_system = 0
                info.external_attr = 0
            elif "symlink" in e:
                info.create_system = 3
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
                data = e["symlink"]
            else:
                info.create_system = 3
                kind = stat.S_IFDIR if e["name"].endswith("/") else stat.S_IFREG
                info.external_attr = (kind | e.get("mode", 0o644)) << 16
            z.writestr(info, data)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "zip":
        make_zip(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) not in (3, 5) or sys.argv[1] != "serve":
        sys.stderr.write(__doc__)
        return 2
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 5:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.minimum_version = ssl.TLSVersion.TLSv1_2
        tls.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    server.root = sys.argv[2]
    server.lock = threading.Lock()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
