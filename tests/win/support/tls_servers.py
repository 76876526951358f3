#!/usr/bin/env python3
"""Runs a Windows test between two local HTTPS servers on 127.0.0.1 (Wine cannot start a
Unix program, so the servers run beside the test):

  tls_servers.py WINE PROGRAM ARGS...

Makes a test root and two server certificates for "localhost" (one issued by the root,
one self-signed), puts the root in the Wine prefix's user Root store, serves HTTPS with
each certificate on a free port (a POST is answered 200 "{}"), runs PROGRAM under WINE with
NOTIFY_TLS_TRUSTED_PORT and NOTIFY_TLS_UNTRUSTED_PORT set, takes the root out again and
exits with PROGRAM's code.

The root goes in before the test starts: Wine's crypt32 reads the Root store once per
process, so a root a test adds itself is trusted only by the processes after it.
"""
import hashlib
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading

EXTENSIONS = """[req]
distinguished_name=dn
[dn]
[root]
basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign,cRLSign
subjectKeyIdentifier=hash
[server]
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost
"""


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


class Answer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        body = b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_PUT = do_POST

    def log_message(self, *args):
        pass


def serve(cert, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    with tempfile.TemporaryDirectory(prefix="notify-tls-") as folder:
        path = lambda name: os.path.join(folder, name)
        with open(path("x509.cnf"), "w") as f:
            f.write(EXTENSIONS)
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("root.key"), "-out", path("root.pem"),
                "-days", "30", "-subj", "/CN=TarnholdMoney Test Root", "-config", path("x509.cnf"), "-extensions", "root")
        openssl("x509", "-in", path("root.pem"), "-outform", "der", "-out", path("root.der"))
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", path("trusted.key"), "-out", path("trusted.csr"),
                "-subj", "/CN=localhost", "-config", path("x509.cnf"))
        openssl("x509", "-req", "-in", path("trusted.csr"), "-CA", path("root.pem"), "-CAkey", path("root.key"),
                "-CAcreateserial", "-out", path("trusted.pem"), "-days", "30", "-extfile", path("x509.cnf"),
                "-extensions", "server")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("untrusted.key"), "-out",
                path("untrusted.pem"), "-days", "30", "-subj", "/CN=localhost", "-config", path("x509.cnf"),
                "-extensions", "server")
        trusted = serve(path("trusted.pem"), path("trusted.key"))
        untrusted = serve(path("untrusted.pem"), path("untrusted.key"))
        wine = sys.argv[1]
        # The store keeps each certificate under its SHA-1, as a "Blob" of serialised
        # properties: the certificate itself is property 32 (CERT_CERT_PROP_ID).
        with open(path("root.der"), "rb") as f:
            der = f.read()
        key = "HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" + hashlib.sha1(der).hexdigest().upper()
        blob = (32).to_bytes(4, "little") + (1).to_bytes(4, "little") + len(der).to_bytes(4, "little") + der
        subprocess.run([wine, "reg", "add", key, "/v", "Blob", "/t", "REG_BINARY", "/d", blob.hex(), "/f"], check=True,
                       capture_output=True)
        try:
            env = dict(os.environ)
            env["NOTIFY_TLS_TRUSTED_PORT"] = str(trusted.server_address[1])
            env["NOTIFY_TLS_UNTRUSTED_PORT"] = str(untrusted.server_address[1])
            code = subprocess.run(sys.argv[1:], env=env).returncode
        finally:
            subprocess.run([wine, "reg", "delete", key, "/f"], capture_output=True)
            trusted.shutdown()
            untrusted.shutdown()
        return code


if __name__ == "__main__":
    sys.exit(main())
