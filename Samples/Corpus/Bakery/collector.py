#!/usr/bin/env python3
"""A loopback stand-in of the analytics collector the Bakery posts to.

collector.py <port file> <seconds>: serves HTTP on 127.0.0.1 (a port the
system picks, written to <port file>) for at most <seconds>, then ends.
Each run of the game gets a prefix of its own (/<run>/...), so the runs of
one check keep what they sent apart and a later session of a run finds
what the earlier one sent.

  POST /<run>/events      a data block: its headers and JSON body are kept
                          in order, once per block id (a block whose id came
                          before is counted as a repeat, and as a conflict
                          when its body differs). The first block a run
                          sends is answered 500 (a bad answer), and must
                          come again; the block of a session's checkpoint
                          is answered 1.5 s late, after the game quit.
  GET  /<run>/tuning.json the game's remote tuning with an entity tag; an
                          If-None-Match of that tag gets 304.
  GET  /<run>/broken.json a reply cut short (a length larger than the body).
  GET  /<run>/oversized.json an answer whose headers run to 80 KB.
  GET  /<run>/slow.json   an answer that waits 0.8 s.
  GET  /<run>/received    what the run's blocks held: every accepted block's
                          headers and events, in arrival order, as JSON.
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

TUNING = json.dumps({"cookiesPerClick": 3, "ovenCost": 25, "ovenRate": 2, "goal": 200}).encode()
TUNING_TAG = '"tuning-7"'
LARGEST_BLOCK = 1 << 20

lock = threading.Lock()
runs = {}


def run_of(name):
    return runs.setdefault(name, {"blocks": [], "refused": 0, "posts": 0, "repeats": 0, "conflicts": 0, "bodies": {}})


class Collector(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def split(self):
        parts = self.path.split("/", 2)
        return (parts[1], parts[2]) if len(parts) == 3 else ("", self.path)

    def do_POST(self):
        run, what = self.split()
        length = int(self.headers.get("Content-Length", "0"))
        if what != "events" or length > LARGEST_BLOCK:
            self.answer(404 if what != "events" else 413)
            return
        body = self.rfile.read(length)
        with lock:
            record = run_of(run)
            record["posts"] += 1
            if record["refused"] == 0:
                record["refused"] = 1
                self.answer(500, b"collector busy")
                return
            # A block comes again when its acceptance went unheard (the game
            # ended first): its id names it, and it is kept once.
            block_id = self.headers.get("data_block_id")
            if block_id in record["bodies"]:
                record["repeats"] += 1
                if record["bodies"][block_id] != body:
                    record["conflicts"] += 1
                self.answer(204)
                return
            record["bodies"][block_id] = body
            try:
                block = json.loads(body)
            except ValueError as error:
                block = {"malformed": str(error)}
            record["blocks"].append({
                "event_count": self.headers.get("event_count"),
                "data_block_id": self.headers.get("data_block_id"),
                "data_retry_count": self.headers.get("data_retry_count"),
                "content_type": self.headers.get("Content-Type"),
                "game": self.headers.get("X-Bakery-Build"),
                "block": block,
            })
        # The session's checkpoint is answered late: the game has seen it
        # arrive and quits first, so its next session must send it again.
        if any(event.get("name") == "checkpoint" for event in block.get("events", []) if isinstance(event, dict)):
            time.sleep(1.5)
        self.answer(204)

    def do_GET(self):
        run, what = self.split()
        if what == "tuning.json":
            if self.headers.get("If-None-Match") == TUNING_TAG:
                self.answer(304, headers=[("ETag", TUNING_TAG)])
            else:
                self.answer(200, TUNING, [("ETag", TUNING_TAG), ("Content-Type", "application/json")])
        elif what == "broken.json":
            self.send_response(200)
            self.send_header("Content-Length", "4096")
            self.end_headers()
            self.wfile.write(b'{"cookiesPerClick": 99')
            self.wfile.flush()
            self.close_connection = True
        elif what == "oversized.json":
            filler = [("X-Filler-%d" % i, "h" * 500) for i in range(160)]
            self.answer(200, b'{"cookiesPerClick": 77}', filler)
        elif what == "slow.json":
            time.sleep(0.8)
            self.answer(200, b'{"cookiesPerClick": 5}', [("ETag", '"slow-1"')])
        elif what == "received":
            with lock:
                record = run_of(run)
                body = json.dumps({key: record[key] for key in ("posts", "refused", "repeats", "conflicts", "blocks")})
            self.answer(200, body.encode(), [("Content-Type", "application/json")])
        else:
            self.answer(404)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Collector)
    server.daemon_threads = True
    with open(sys.argv[1] + ".part", "w") as port_file:
        port_file.write(str(server.server_address[1]))
    import os
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    timer = threading.Timer(float(sys.argv[2]), server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
