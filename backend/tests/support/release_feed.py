#!/usr/bin/env python3
"""A stand-in release feed for the self-update tests: an HTTPS server on 127.0.0.1 that answers from a routes
file and logs every request it gets.

    release_feed.py FOLDER NAME

FOLDER holds the certificates, made once with openssl and shared by every instance in it (ca.pem signs
leaf.pem, which names 127.0.0.1 and localhost). The instance NAME reads FOLDER/NAME.routes.json again for each
request, appends one JSON line per request to FOLDER/NAME.log ({"method", "path", "headers"}), and writes its
port to FOLDER/NAME.port once it listens.

A route is keyed by the request's path and says:
    status      the status code (200; 302 with "redirect")
    body        the body as text, or body_file: a file whose bytes are the body
    headers     further response headers
    redirect    a Location to send
    chunked     send the body in chunks, without Content-Length
    no_length   send no Content-Length and end the body by closing the connection
    cut         announce the whole body but send only this many bytes, then close
    stall       "headers": answer nothing; "body": send the headers and half the body, then wait
    rate        send the body at about this many bytes a second
An unknown path gets 404.
"""

import fcntl
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time


def make_certificates(folder):
    with open(os.path.join(folder, "certificates.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(folder, "leaf.pem")):
            return

        def openssl(*args):
            subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

        openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Release feed test CA",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=127.0.0.1")
        with open(os.path.join(folder, "leaf.ext"), "w") as extensions:
            extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n")
        openssl("x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-out", "leaf.tmp", "-days", "2", "-extfile", "leaf.ext")
        os.rename(os.path.join(folder, "leaf.tmp"), os.path.join(folder, "leaf.pem"))


def serve(folder, name):
    routes_path = os.path.join(folder, name + ".routes.json")
    log_path = os.path.join(folder, name + ".log")
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with log_lock, open(log_path, "a") as log:
                log.write(json.dumps({"method": "GET", "path": self.path,
                                      "headers": {key: value for key, value in self.headers.items()}}) + "\n")
            try:
                with open(routes_path) as routes_file:
                    routes = json.load(routes_file)
            except FileNotFoundError:
                routes = {}
            route = routes.get(self.path.split("?")[0])
            if route is None:
                route = {"status": 404, "body": ""}
            self.answer(route)

        def answer(self, route):
            if "body_file" in route:
                with open(route["body_file"], "rb") as body_file:
                    body = body_file.read()
            else:
                body = route.get("body", "").encode()
            if route.get("stall") == "headers":
                time.sleep(3600)
            status = route.get("status", 302 if "redirect" in route else 200)
            self.send_response_only(status)
            for key, value in route.get("headers", {}).items():
                self.send_header(key, value)
            if "redirect" in route:
                self.send_header("Location", route["redirect"])
            if route.get("chunked"):
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for start in range(0, len(body), 16384):
                    piece = body[start:start + 16384]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.write(b"0\r\n\r\n")
                return
            if route.get("no_length"):
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body)
                self.close_connection = True
                return
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if route.get("stall") == "body":
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                time.sleep(3600)
            if "cut" in route:
                self.wfile.write(body[: route["cut"]])
                self.wfile.flush()
                self.close_connection = True
                return
            if "rate" in route:
                piece = max(1, route["rate"] // 10)
                for start in range(0, len(body), piece):
                    self.wfile.write(body[start:start + piece])
                    self.wfile.flush()
                    time.sleep(0.1)
                return
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "leaf.pem"), os.path.join(folder, "leaf.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port_path = os.path.join(folder, name + ".port")
    with open(port_path + ".tmp", "w") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(port_path + ".tmp", port_path)
    server.serve_forever()


if __name__ == "__main__":
    make_certificates(sys.argv[1])
    serve(sys.argv[1], sys.argv[2])
