#!/usr/bin/env python3
"""Loopback web server for Cantavo's tests: serves fixture pages by host name.

Usage:
    fixture_web.py [--root DIR] [--port N] [--port-file FILE] [--log FILE]
                   [--watch-stdin]

It listens on 127.0.0.1 only (port 0, the default, lets the system pick one)
and prints the port, alone on the first line of standard output, once it
accepts connections; --port-file also writes it to FILE. It stops on SIGTERM,
SIGINT, and with --watch-stdin when its standard input reaches its end (the
parent that holds the pipe has gone). Requests are logged only with --log.

Pages: a request for http://HOST/PATH answers with the file DIR/HOST/PATH,
DIR being tests/fixtures/web unless --root says otherwise. HOST comes from the
absolute address of the request line when the server is used as a forward
proxy (http_proxy=http://127.0.0.1:PORT), else from the Host header; its port
is dropped and its letters made small. When HOST is the server's own address
(an IP address or "localhost"), the first path segment names the host folder
instead: http://127.0.0.1:PORT/www.site.test/a.html is DIR/www.site.test/a.html.

  * A folder answers with its index.html.
  * PATH?QUERY first tries the file named "PATH@QUERY", with the query as
    sent and then percent-decoded, every character that a file name cannot
    hold on every system (/ \\ ? : * " < > |) written as "_"; then the file
    PATH. So the fixtures check out on any system.
  * Content-Type goes by the file's extension, text/html where it names no
    known type (as for "pda?q=..."); it carries no charset, so that pages
    decode by their own declaration.
  * A file FILE.headers beside FILE holds extra response lines "Name: value",
    one a line; "Status: CODE" sets the status. A .headers file is never
    served itself.
  * No file: 404.

Fault modes, on any host (after the host segment for the server's own
address):
  /__status/CODE[/...]       answers with status CODE and a short HTML page
  /__redirect/N/PATH         N redirects (302, N >= 1), then /PATH
  /__redirect-loop           redirects to itself, for ever
  /__location?URL            one redirect (302) to URL, percent-decoded, whatever
                             its scheme
  /__stall                   sends the headers of a 100-byte page, then nothing
  /__stall/silent            reads the request and sends nothing at all
  /__reset                   announces 1000 bytes, sends 100, resets the connection
  /__huge/BYTES              a body of BYTES bytes with its Content-Length
  /__huge-unsized/BYTES      the same body without a length, ended by closing
  /__charset/NAME/PATH       the file PATH of the host with
                             Content-Type "text/html; charset=NAME"
  /__headers                 text/plain: the request line and headers as received

LRCLIB routes, on host lrclib.test (http://127.0.0.1:PORT/lrclib.test/api/...):
  /api/get?artist_name=A&track_name=T[&album_name=L][&duration=S]
                             the track of DIR/lrclib.test/tracks.json whose
                             artist and title equal A and T (letter case and
                             surrounding spaces ignored), with the album and a
                             length within 2 s when given; else 404 TrackNotFound
  /api/search?track_name=T&artist_name=A
                             every track whose title holds T, whatever its artist
  /api/search?q=TEXT         every track whose artist and title hold all of TEXT's words
  /api/__requests            the LRCLIB requests received so far, as a JSON list
                             of {"target": "/api/ROUTE?QUERY", "client": Lrclib-Client header}
  A track's "fixtureGet": false keeps it out of /get; its "fixtureFault" makes
  the route that would answer with it (/get, else /search) fail instead:
  "503" (with Retry-After), "stall" (headers, then nothing), "malformed"
  (a cut-off JSON text) or "slow" (the answer after half a second).

Only GET and HEAD are served; HTTP/1.0 and HTTP/1.1 clients both work. CONNECT
(https through the proxy) is refused, so https addresses cannot be faked.
"""

import argparse
import http.server
import io
import ipaddress
import json
import mimetypes
import os
import posixpath
import signal
import socket
import socketserver
import struct
import sys
import re
import threading
import time
import urllib.parse

DEFAULT_ROOT = os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fixtures", "web"))

# Characters that some system's file names cannot hold.
PORTABLE_NAME_UNSAFE = re.compile(r'[/\\?:*"<>|]')

# The longest a stalled reply holds its connection when the client never gives up.
STALL_SECONDS = 120


def is_own_address(host):
    if host == "localhost":
        return True
    try:
        ipaddress.ip_address(host)
        return True
    except ValueError:
        return False


def host_without_port(netloc):
    host = netloc.rsplit("@", 1)[-1]
    if host.startswith("["):
        return host[1:host.find("]")].lower() if "]" in host else ""
    return host.split(":", 1)[0].lower()


class Request:
    """Where a request goes: the host folder, the path inside it, the query."""

    def __init__(self, target, host_header):
        if target.startswith(("http://", "https://")):
            parts = urllib.parse.urlsplit(target)
            host, path, query = host_without_port(parts.netloc), parts.path or "/", parts.query
        else:
            path, _, query = target.partition("?")
            host = host_without_port(host_header or "")
        # Redirects of fault modes stay under the same prefix, so that they
        # also work where the host is named in the path.
        self.prefix = ""
        if is_own_address(host) or not host:
            segments = path.lstrip("/").split("/", 1)
            if segments[0] and not segments[0].startswith("__"):
                host = urllib.parse.unquote(segments[0]).lower()
                self.prefix = "/" + segments[0]
                path = "/" + (segments[1] if len(segments) > 1 else "")
            else:
                host = ""
        self.host, self.path, self.query = host, path, query


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; with Nagle's algorithm each
    # reply would wait for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def version_string(self):
        return "fixture-web"

    def log_message(self, fmt, *args):
        self.server.log("%s %s" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.serve(send_body=False)

    def do_GET(self):
        self.serve(send_body=True)

    def do_CONNECT(self):
        self.send_error(501, "https through this proxy is not served")

    # Answers ---------------------------------------------------------------

    def serve(self, send_body):
        self.send_body = send_body
        request = Request(self.path, self.headers.get("Host"))
        if self.server.lrclib.serves(request):
            self.lrclib(request)
        elif request.path.startswith("/__"):
            self.fault(request)
        else:
            self.fixture(request, content_type=None)

    def reply(self, status, body, content_type="text/html", extra_headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        if self.send_body:
            self.wfile.write(body)

    def status_page(self, status, extra_headers=()):
        text = "<html><body><h1>%d</h1></body></html>" % status
        self.reply(status, text.encode("ascii"), extra_headers=extra_headers)

    def redirect(self, location):
        self.status_page(302, extra_headers=[("Location", location)])

    # Fixture files ---------------------------------------------------------

    def fixture(self, request, content_type):
        path = self.server.find_file(request)
        if path is None:
            self.status_page(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        status, headers = 200, []
        try:
            with open(path + ".headers", encoding="utf-8") as f:
                for line in f:
                    name, sep, value = line.partition(":")
                    if not sep:
                        continue
                    if name.strip().lower() == "status":
                        status = int(value.strip())
                    else:
                        headers.append((name.strip(), value.strip()))
        except FileNotFoundError:
            pass
        if content_type is None:
            named = [v for n, v in headers if n.lower() == "content-type"]
            content_type = named[0] if named else (
                mimetypes.guess_type(path, strict=False)[0] or "text/html")
        headers = [(n, v) for n, v in headers if n.lower() != "content-type"]
        self.reply(status, body, content_type, headers)

    # Fault modes -----------------------------------------------------------

    def fault(self, request):
        mode, _, rest = request.path[3:].partition("/")
        handler = {
            "status": self.fault_status,
            "redirect": self.fault_redirect,
            "redirect-loop": self.fault_redirect_loop,
            "location": self.fault_location,
            "stall": self.fault_stall,
            "reset": self.fault_reset,
            "huge": self.fault_huge,
            "huge-unsized": self.fault_huge_unsized,
            "charset": self.fault_charset,
            "headers": self.fault_headers,
        }.get(mode)
        if handler is None:
            self.status_page(404)
        else:
            handler(request, rest)

    def fault_status(self, request, rest):
        code = rest.split("/", 1)[0]
        self.status_page(int(code) if code.isdigit() else 400)

    def fault_redirect(self, request, rest):
        count, _, target = rest.partition("/")
        if not count.isdigit():
            self.status_page(400)
            return
        query = "?" + request.query if request.query else ""
        if int(count) > 1:
            location = "%s/__redirect/%d/%s" % (request.prefix, int(count) - 1, target)
        else:
            location = "%s/%s" % (request.prefix, target)
        self.redirect(location + query)

    def fault_redirect_loop(self, request, rest):
        self.redirect(request.prefix + "/__redirect-loop")

    def fault_location(self, request, rest):
        self.redirect(urllib.parse.unquote(request.query))

    def fault_stall(self, request, rest):
        if rest != "silent":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
        self.hold_until_client_leaves()
        self.close_connection = True

    def hold_until_client_leaves(self):
        self.connection.settimeout(STALL_SECONDS)
        try:
            while self.connection.recv(4096):
                pass
        except OSError:  # the time-out included
            pass

    def fault_reset(self, request, rest):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", "1000")
        self.end_headers()
        self.wfile.write(b"<html><body>" + b"x" * 88)
        self.wfile.flush()
        # A linger of zero makes the close a reset instead of an orderly end.
        # The socket's files must close too, or the socket would stay open for
        # them; stand-ins take their place for the handler's final flush.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.rfile.close()
        self.wfile.close()
        self.connection.close()
        self.rfile, self.wfile = io.BytesIO(), io.BytesIO()
        self.close_connection = True

    def fault_huge(self, request, rest, sized=True):
        size = rest.split("/", 1)[0]
        if not size.isdigit():
            self.status_page(400)
            return
        remaining = int(size)
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if sized:
            self.send_header("Content-Length", str(remaining))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if not self.send_body:
            return
        chunk = b"x" * 65536
        while remaining > 0:
            piece = chunk[:remaining]
            self.wfile.write(piece)
            remaining -= len(piece)

    def fault_huge_unsized(self, request, rest):
        self.fault_huge(request, rest, sized=False)

    def fault_charset(self, request, rest):
        name, _, path = rest.partition("/")
        request.path = "/" + path
        self.fixture(request, content_type="text/html; charset=" + urllib.parse.unquote(name))

    def fault_headers(self, request, rest):
        text = self.requestline + "\r\n" + str(self.headers)
        self.reply(200, text.encode("latin-1", "replace"), "text/plain")


    # LRCLIB routes ----------------------------------------------------------

    def lrclib(self, request):
        fixture = self.server.lrclib
        if request.path == "/api/__requests":
            self.reply_json(200, fixture.requests())
            return
        fixture.note(request.path + ("?" + request.query if request.query else ""),
                     self.headers.get("Lrclib-Client"))
        query = dict(urllib.parse.parse_qsl(request.query, keep_blank_values=True))
        if request.path == "/api/get":
            track = fixture.get(query)
            if track is None:
                self.reply_json(404, {"code": 404, "name": "TrackNotFound",
                                      "message": "Failed to find specified track"})
            elif not self.lrclib_fault(track):
                self.reply_json(200, LrclibFixture.public(track))
        else:
            named = fixture.named_in_search(query)
            if named is None or not self.lrclib_fault(named):
                self.reply_json(200, [LrclibFixture.public(t) for t in fixture.search(query)])

    def lrclib_fault(self, track):
        """Fails the reply as the track's fixtureFault says; False when it has none."""
        fault = track.get("fixtureFault")
        if fault == "503":
            self.reply_json(503, {"code": 503, "name": "ServiceUnavailable", "message": "Try again later"},
                            extra_headers=[("Retry-After", "30")])
        elif fault == "stall":
            self.fault_stall(None, "")
        elif fault == "malformed":
            self.reply(200, b'{"id": 7, "trackName": "Broken Rec', "application/json")
        elif fault == "slow":
            time.sleep(LRCLIB_SLOW_SECONDS)
            return False
        else:
            return False
        return True

    def reply_json(self, status, value, extra_headers=()):
        body = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.reply(status, body, "application/json", extra_headers)


# How long a "slow" LRCLIB fixture track keeps its answer back.
LRCLIB_SLOW_SECONDS = 0.5


class LrclibFixture:
    """The fixture tracks behind the LRCLIB routes, and the requests they got."""

    HOST = "lrclib.test"

    def __init__(self, root):
        self.path = os.path.join(root, self.HOST, "tracks.json")
        self.lock = threading.Lock()
        self.received = []

    def serves(self, request):
        return request.host == self.HOST and request.path in ("/api/get", "/api/search", "/api/__requests")

    def note(self, target, client):
        with self.lock:
            self.received.append({"target": target, "client": client})

    def requests(self):
        with self.lock:
            return list(self.received)

    def tracks(self):
        with open(self.path, encoding="utf-8") as f:
            return json.load(f)

    @staticmethod
    def same(a, b):
        return (a or "").strip().casefold() == (b or "").strip().casefold()

    @staticmethod
    def public(track):
        return {k: v for k, v in track.items() if not k.startswith("fixture")}

    def get(self, query):
        for track in self.tracks():
            if track.get("fixtureGet", True) is False:
                continue
            if not (self.same(track["artistName"], query.get("artist_name"))
                    and self.same(track["trackName"], query.get("track_name"))):
                continue
            if "album_name" in query and not self.same(track["albumName"], query["album_name"]):
                continue
            if "duration" in query:
                try:
                    if abs(float(query["duration"]) - track["duration"]) > 2:
                        continue
                except ValueError:
                    continue
            return track
        return None

    def named_in_search(self, query):
        """The track that a /search by artist and title names, when only /search finds it."""
        for track in self.tracks():
            if (track.get("fixtureGet", True) is False
                    and self.same(track["artistName"], query.get("artist_name"))
                    and self.same(track["trackName"], query.get("track_name"))):
                return track
        return None

    def search(self, query):
        if "q" in query:
            words = query["q"].casefold().split()
            return [t for t in self.tracks()
                    if all(w in (t["artistName"] + " " + t["trackName"]).casefold() for w in words)]
        title = (query.get("track_name") or "").strip().casefold()
        return [t for t in self.tracks() if title and title in t["trackName"].casefold()]


class FixtureServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    block_on_close = False  # a stalled reply must not hold up the stop
    allow_reuse_address = True

    def __init__(self, port, root, log_file):
        self.root = os.path.realpath(root)
        self.log_file = log_file
        self.log_lock = threading.Lock()
        self.lrclib = LrclibFixture(self.root)
        super().__init__(("127.0.0.1", port), Handler)

    def log(self, line):
        if self.log_file:
            with self.log_lock:
                self.log_file.write(line + "\n")
                self.log_file.flush()

    def handle_error(self, request, client_address):
        # A client that gives up mid-reply is what several fault modes are
        # for; anything else is a fault of the server or of a fixture, and
        # goes to standard error with its traceback.
        if not isinstance(sys.exc_info()[1], (ConnectionError, socket.timeout)):
            super().handle_error(request, client_address)

    def find_file(self, request):
        """The file that answers the request, or None."""
        if not request.host or "/" in request.host or request.host in (".", ".."):
            return None
        folder = os.path.join(self.root, request.host)
        relative = posixpath.normpath("/" + urllib.parse.unquote(request.path)).lstrip("/")
        base = os.path.join(folder, relative) if relative else folder
        candidates = []
        if request.query:
            for query in (request.query, urllib.parse.unquote(request.query)):
                candidates.append(base + "@" + PORTABLE_NAME_UNSAFE.sub("_", query))
        candidates.append(base)
        for candidate in candidates:
            if os.path.isdir(candidate):
                candidate = os.path.join(candidate, "index.html")
            if (os.path.isfile(candidate) and not candidate.endswith(".headers")
                    and is_inside(candidate, folder)):
                return candidate
        return None


def is_inside(path, folder):
    real, real_folder = os.path.realpath(path), os.path.realpath(folder)
    return os.path.commonpath([real, real_folder]) == real_folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=DEFAULT_ROOT, help="the folder of host folders")
    parser.add_argument("--port", type=int, default=0, help="0 lets the system pick one")
    parser.add_argument("--port-file", help="also write the port into this file")
    parser.add_argument("--log", help="append a line per request to this file")
    parser.add_argument("--watch-stdin", action="store_true",
                        help="stop when standard input reaches its end")
    args = parser.parse_args()

    log_file = open(args.log, "a", encoding="utf-8") if args.log else None
    server = FixtureServer(args.port, args.root, log_file)
    port = server.server_address[1]

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    if args.watch_stdin:
        def watch():
            try:
                while os.read(sys.stdin.fileno(), 4096):
                    pass
            except OSError:
                pass
            stop.set()
        threading.Thread(target=watch, daemon=True).start()

    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                               daemon=True)
    serving.start()
    if args.port_file:
        temporary = args.port_file + ".part"
        with open(temporary, "w", encoding="ascii") as f:
            f.write("%d\n" % port)
        os.replace(temporary, args.port_file)
    print(port, flush=True)

    # Event.wait with a time-out, so that signals are handled promptly.
    while not stop.wait(0.5):
        pass
    server.shutdown()
    server.server_close()
    if log_file:
        log_file.close()
    sys.stdout.flush()
    # Handler threads may still be blocked reading from clients; a normal
    # interpreter exit would wait on their locks.
    os._exit(0)


if __name__ == "__main__":
    main()
