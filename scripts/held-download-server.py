#!/usr/bin/env python3
"""A one-file HTTP server on 127.0.0.1 for the player's download checks. It
answers a GET of the file's name with the file (read at request time, sent
with its length): the first part in small pieces, then the rest only once
the release file exists, so a check sees what the player does with a
download that has not ended. Other paths get 404.

  held-download-server.py <file> <fraction sent first> <port file> <release file> <seconds>

Writes the port it listens on (an ephemeral one) into the port file, then
serves until the seconds have passed; a held answer waits for the release at
most that long too."""
import http.server
import os
import sys
import time

PIECE = 2048
PIECE_PAUSE = 0.002


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    path, fraction, port_file, release_file = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    deadline = time.monotonic() + float(sys.argv[5])

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path != '/' + os.path.basename(path):
                self.send_error(404)
                return
            with open(path, 'rb') as source:
                body = source.read()
            self.send_response(200)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            first = int(len(body) * fraction)
            for offset in range(0, first, PIECE):
                self.wfile.write(body[offset:min(offset + PIECE, first)])
                self.wfile.flush()
                time.sleep(PIECE_PAUSE)
            while not os.path.exists(release_file) and time.monotonic() < deadline:
                time.sleep(0.05)
            if os.path.exists(release_file):
                self.wfile.write(body[first:])

        def log_message(self, *arguments):
            pass

    server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
    server.timeout = 0.2
    with open(port_file + '.part', 'w') as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + '.part', port_file)
    while time.monotonic() < deadline:
        server.handle_request()
    server.server_close()


if __name__ == '__main__':
    main()
