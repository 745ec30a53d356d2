#!/usr/bin/env python3
"""Serves the browser build: python3 web/serve.py DIR [--host ADDR] [--port N].

Prints the address once listening. Files are sent with their web types (WebAssembly must be
application/wasm to be compiled while it downloads) and without caching, so a new build shows at once;
the page's service worker keeps the offline copy."""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
        '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.json': 'application/json',
    }

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--verbose', action='store_true')
    a = parser.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    server.verbose = a.verbose
    print(f'dev: serving {a.folder} at http://{a.host}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
