#!/usr/bin/env python3
"""A loopback stand-in of the content server the Colony downloads its kinds from.

collector.py <port file> <seconds> <data folder>: serves the files of the data
folder's ContentServer folder over HTTP on 127.0.0.1 (a port the system picks,
written to <port file>) for at most <seconds>, then ends. Each run of the game
gets a prefix of its own (/<run>/...), so a later session of a run finds what
the earlier one fetched.

  GET /<run>/<file>   the file, with its length; 404 for a name outside it.
  GET /<run>/served   how often the run fetched each file, as JSON.
  PUT /<run>/board/<session>  a session's score as JSON (Content-Type
                      application/json, a length, the colony's name in
                      X-Colony-Name): kept, and answered 201 with the run's
                      board (every session's entry, in session order) and its
                      entry count in X-Board-Entries; 400 or 415 otherwise.
"""
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
served = {}
boards = {}
folder = ""
LARGEST_ENTRY = 4096


class ContentServer(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body=b"", content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_PUT(self):
        parts = self.path.split("/")
        if len(parts) != 4 or parts[2] != "board" or not parts[3].isdigit():
            self.answer(404)
            return
        run, session = parts[1], int(parts[3])
        length = self.headers.get("Content-Length")
        if length is None or not length.isdigit() or int(length) > LARGEST_ENTRY:
            self.answer(400, b"a length of at most 4 KB")
            return
        body = self.rfile.read(int(length))
        if self.headers.get("Content-Type") != "application/json":
            self.answer(415)
            return
        try:
            entry = json.loads(body)
            score = int(entry["score"])
        except (ValueError, KeyError, TypeError):
            self.answer(400, b"not a score")
            return
        with lock:
            board = boards.setdefault(run, {})
            board[session] = {"session": session, "score": score, "name": self.headers.get("X-Colony-Name", "")}
            answer = json.dumps({"entries": [board[key] for key in sorted(board)]}).encode()
            count = len(board)
        self.send_response(201)
        self.send_header("Content-Type", "application/json")
        self.send_header("X-Board-Entries", str(count))
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def do_GET(self):
        parts = self.path.split("/", 2)
        if len(parts) != 3:
            self.answer(404)
            return
        run, what = parts[1], parts[2]
        if what == "served":
            with lock:
                body = json.dumps(served.get(run, {}), sort_keys=True).encode()
            self.answer(200, body, "application/json")
            return
        path = os.path.join(folder, what)
        if "/" in what or what.startswith(".") or not os.path.isfile(path):
            self.answer(404)
            return
        with open(path, "rb") as file:
            body = file.read()
        with lock:
            counts = served.setdefault(run, {})
            counts[what] = counts.get(what, 0) + 1
        self.answer(200, body, "text/plain" if what.endswith(".txt") else "application/octet-stream")


def main():
    global folder
    folder = os.path.join(sys.argv[3], "ContentServer")
    server = ThreadingHTTPServer(("127.0.0.1", 0), ContentServer)
    server.daemon_threads = True
    with open(sys.argv[1] + ".part", "w") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    timer = threading.Timer(float(sys.argv[2]), server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
