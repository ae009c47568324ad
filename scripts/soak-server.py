#!/usr/bin/env python3
"""The soak run's local server, on 127.0.0.1 at a port of the system's choice.

  soak-server.py <folder> <port file> [<seconds>]

Answers GET /text/<n> with "soak <n>", and GET /<name> with the file of that
name in the folder, sent in forty pieces over about two seconds (with its full
length announced first), so a client can use the body while it arrives.
Writes its port into the port file once listening; stops by itself after
the given seconds (600 by default) or when killed.
"""
import http.server
import os
import sys
import threading
import time

TRICKLE_PIECES = 40
TRICKLE_SECONDS = 2.0


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    folder, port_file = sys.argv[1], sys.argv[2]
    lifetime = float(sys.argv[3]) if len(sys.argv) == 4 else 600.0

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *_):
            pass

        def send_body_head(self, length, kind):
            self.send_response(200)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(length))
            self.send_header('Connection', 'close')
            self.end_headers()

        def do_GET(self):
            path = self.path.split('?', 1)[0]
            if path.startswith('/text/'):
                body = ('soak ' + path[len('/text/'):]).encode()
                self.send_body_head(len(body), 'text/plain')
                self.wfile.write(body)
                return
            name = os.path.basename(path)
            file_path = os.path.join(folder, name)
            if not name or not os.path.isfile(file_path):
                self.send_error(404)
                return
            with open(file_path, 'rb') as stream:
                body = stream.read()
            self.send_body_head(len(body), 'application/octet-stream')
            piece = max(1, -(-len(body) // TRICKLE_PIECES))
            try:
                for start in range(0, len(body), piece):
                    self.wfile.write(body[start:start + piece])
                    self.wfile.flush()
                    time.sleep(TRICKLE_SECONDS / TRICKLE_PIECES)
            except (BrokenPipeError, ConnectionResetError):
                pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    with open(port_file + '.tmp', 'w') as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + '.tmp', port_file)
    threading.Timer(lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == '__main__':
    main()
