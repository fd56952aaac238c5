#!/usr/bin/env python3
"""Serves the game's page folder over HTTP on this machine.

    tools/web/serve.py DIR [--port N] [--host H] [--isolate]

Prints the address. The page needs no special headers (it runs without threads); --isolate
adds the cross-origin isolation headers a threaded build would need. The same folder works on
any static web server.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    isolate = False
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, fmt, *args):  # quiet: the page's own log is what matters
        pass


def make_server(directory, host="127.0.0.1", port=0, isolate=False):
    handler = functools.partial(PageHandler, directory=directory)
    PageHandler.isolate = isolate
    return http.server.ThreadingHTTPServer((host, port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--isolate", action="store_true")
    args = parser.parse_args()
    try:
        server = make_server(args.dir, args.host, args.port, args.isolate)
    except OSError as e:
        print(f"serve: cannot listen on {args.host}:{args.port}: {e}", file=sys.stderr)
        return 2
    host, port = server.server_address[:2]
    print(f"City Drive is served at http://{host}:{port}/  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
