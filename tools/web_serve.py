#!/usr/bin/env python3
"""Serves the browser build's folder as a phone would want it: gzip-compressed when the browser
takes it (Content-Encoding), revalidated by ETag, with the right types for .wasm and the manifest.
Used by `tools/web.sh --serve` and by the browser test.

    python3 tools/web_serve.py DIR [--host 127.0.0.1] [--port 8017]

`--host 0.0.0.0` serves every network of this machine and prints the addresses a phone on the same
network can open."""

import argparse
import functools
import gzip
import http.server
import io
import os
import subprocess
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".ico": "image/x-icon", ".html": "text/html"}
# Already compressed, or too small to gain.
PLAIN = {".png", ".ico"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # (path, mtime, size) -> gzip body, shared by every request of the server
    packed = {}
    lock = threading.Lock()
    quiet = True

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: %s %s\n" % (self.address_string(), fmt % args))

    def end_headers(self):
        # Every load asks whether a file changed (a 304 when not): a new build is seen at once.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path):
            return super().send_head()
        st = os.stat(path)
        wants = "gzip" in self.headers.get("Accept-Encoding", "") and ext not in PLAIN
        tag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-gz" if wants else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        with open(path, "rb") as f:
            body = f.read()
        if wants:
            key = (path, st.st_mtime_ns, st.st_size)
            with self.lock:
                packed = self.packed.get(key)
            if packed is None:
                packed = gzip.compress(body, 6)
                with self.lock:
                    self.packed[key] = packed
            body = packed
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        if wants:
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


def server(folder, host="127.0.0.1", port=0, quiet=True):
    handler = type("FolderHandler", (Handler,), {"quiet": quiet})
    return http.server.ThreadingHTTPServer((host, port), functools.partial(handler, directory=folder))


def lan_addresses():
    """This machine's IPv4 addresses on its networks (not loopback), from `ip`."""
    try:
        out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"], capture_output=True,
                             text=True, timeout=5).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    return [line.split()[3].split("/")[0] for line in out.splitlines() if len(line.split()) > 3]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8017)
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print("serve: no index.html in %s (run tools/web.sh)" % args.folder, file=sys.stderr)
        return 2
    try:
        httpd = server(args.folder, args.host, args.port, quiet=False)
    except OSError as e:
        print("serve: cannot listen on %s:%d: %s" % (args.host, args.port, e.strerror), file=sys.stderr)
        return 1
    port = httpd.server_address[1]
    if args.host in ("0.0.0.0", ""):
        print("serve: http://localhost:%d/ on this machine" % port)
        for a in lan_addresses():
            print("serve: http://%s:%d/ for a phone on the same network" % (a, port))
        print("serve: (over plain http from another device the browser installs no service worker:"
              " the game plays, but not offline)")
    else:
        print("serve: http://%s:%d/" % (args.host, port))
    print("serve: Ctrl-C stops", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
