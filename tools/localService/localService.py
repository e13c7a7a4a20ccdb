#!/usr/bin/env python3
"""A stand-in for the vendor's web service, for tests and demonstrations on this machine only.

Listens on 127.0.0.1 (a free port unless --port is given), prints the port on the first line of
its output, and writes every request it receives as one JSON line to the --log file before it
answers. The first path segment names a scenario, so a client picks one through its base
address, e.g. http://127.0.0.1:PORT/ok/ or http://127.0.0.1:PORT/login-empty/.

Files under files/ come from the --files folder when it has them (FOLDER/SCENARIO/NAME when the
scenario has a folder there, otherwise FOLDER/NAME), so tests can offer packages and signatures they make themselves; a request
for NAME.sig is served the same way.
"""

import argparse
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SCRIPTS = {
    "CLIENT_LOGIN": "svc/login.php",
    "CLIENT_LOGIN_RECORD": "svc/loginrecord.php",
    "WEB_AUTO_LOGIN": "svc/weblogin.php",
    "CRASH_REPORT": "svc/crash.php",
    "FEEDBACK": "svc/feedback.php",
    "DOWNLOAD_UPDATE_VERSION": "svc/version.php",
    "DOWNLOAD_UPDATE_LOG": "svc/log.php",
    "DOWNLOAD_UPDATE_PACKAGE": "svc/package.php",
    "DOWNLOAD_FULL_PACKAGE": "svc/full.php",
    "CLIENT_UPDATE_HISTORY": "svc/history.php",
}

ACCOUNTS = {
    "alice": ("secret", "Alice|13800000000|a@example.com|Addr 1|Clinic"),
    "张三": ("p&=+% 码", "张三|13900000000|z@example.com|北京路 1 号|口腔诊所"),
}

# Login replies that do not depend on the credentials.
LOGIN_REPLIES = {
    "login-error-newline": "Error\n",
    "login-four-fields": "A|B||D",
    "login-six-fields": "A|B|C|D|E|F",
    "login-empty": "",
}

FEEDBACK_REPLIES = {
    "feedback-newline": "Success\n",
    "feedback-fail": "Fail",
}

HISTORY = " <p>2.8.0 更新</p>\r\n <p> 修复 若干 问题 </p> \n"

# What the scripts that point at a file answer to "pos=1".
FILE_SCRIPTS = {
    "svc/version.php": "files/version.xml",
    "svc/log.php": "files/updateLog.html",
    "svc/package.php": "files/Update.zip",
    "svc/full.php": "files/Setup.bin",
}

# A GBK text with its Chinese in a comment; `split` falls inside a two-byte character, so a
# client decoding each arrival on its own would garble it.
GBK_XML = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    "<!-- 服务器版本清单：牙齿矫正设计 -->\n"
    '<filelist><file name="sorvane" dir="." version="2.8.0"/></filelist>\n'
).encode("gbk")
GBK_HTML = "<html><body><p>更新说明：修复了若干问题。</p></body></html>\n".encode("gbk")
BINARY = bytes(range(256)) * 64


def first_multibyte_split(data):
    for index, byte in enumerate(data):
        if byte >= 0x80:
            return index + 1
    return len(data) // 2


def version_list(program_version):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- 服务器版本清单 -->\n"
        f'<filelist><file name="sorvane" dir="." version="{program_version}"/>'
        '<file name="uninst.exe" dir="." version="2.0.1"/></filelist>\n'
    ).encode("gbk")


# Version lists of the update scenarios: a newer program, and one too new for an update.
SCENARIO_FILES = {
    "newer": {"version.xml": version_list("2.8.1")},
    "full": {"version.xml": version_list("2.10.0")},
    "wrong-root": {"version.xml": b'<?xml version="1.0"?><files><file name="sorvane" version="9"/></files>'},
    "rich-images": {"version.xml": version_list("2.8.1")},
    "huge-notes": {"version.xml": version_list("2.8.1")},
}

FILES = {
    "version.xml": GBK_XML,
    "VERSION.XML": GBK_XML,
    "notes.htm": GBK_HTML,
    "updateLog.html": GBK_HTML,
    "Update.zip": BINARY,
}


# Hostile replies, by scenario: what a broken or malicious service may send. Each must end as a
# failure on the client, soon and in bounded memory. "drip" sends its directory answer one byte
# every --drip-seconds for ever; the others answer at full speed.
HOSTILE_DEPTH = 30000
HOSTILE_BYTES = 300 * 1024 * 1024
HOSTILE_CHUNK = 64 * 1024


def deep_manifest():
    return (b"<filelist>" + b"<file>" * HOSTILE_DEPTH + b"</file>" * HOSTILE_DEPTH
            + b"</filelist>")


def nested_tables(size):
    opening, closing = b"<table><tr><td>", b"</td></tr></table>"
    depth = size // (len(opening) + len(closing))
    return opening * depth + b"x" + closing * depth


class HostileReplies:
    """Answers the hostile scenarios; `answers` is false for every other request."""

    def __init__(self, handler, scenario, script):
        self.handler, self.scenario, self.script = handler, scenario, script

    def answers(self):
        if self.handler.command == "POST":
            return self.post()
        if self.handler.command == "GET" and self.script == "files/version.xml":
            return self.manifest()
        if self.handler.command == "GET" and self.script == "files/updateLog.html":
            return self.notes()
        return False

    def post(self):
        directory = self.script == "software/serverconfig.php"
        if self.scenario == "drip" and directory:
            return self.stream(b"s", None, pause=self.handler.server.drip_seconds)
        if self.scenario == "huge-login" and self.script == "svc/login.php":
            return self.stream(b"Name|" * (HOSTILE_CHUNK // 5), HOSTILE_BYTES)
        if self.scenario in ("huge-history", "deep-history") and self.script == "svc/history.php":
            # 500 KB of nested tables, or a few hundred bytes nested 20 deep.
            size = 500 * 1024 if self.scenario == "huge-history" else 20 * 33
            self.handler.answer(200, nested_tables(size))
            return True
        return False

    def manifest(self):
        if self.scenario == "deep-xml":
            self.handler.answer(200, deep_manifest(), "application/octet-stream")
            return True
        if self.scenario == "huge-manifest":
            return self.stream(b'<file name="a" version="1"/>' * 2048, HOSTILE_BYTES,
                               head=b"<filelist>")
        if self.scenario == "endless":
            return self.stream(b"<file/>" * 8192, None, head=b"<filelist>")
        return False

    def notes(self):
        if self.scenario == "huge-notes":
            # A newer version whose notes announce and bring 300 MB.
            return self.stream("<p>更新说明</p>".encode("gbk") * 4096, HOSTILE_BYTES,
                               head=b"<html><body>")
        return False

    def stream(self, chunk, length, head=b"", pause=0.0):
        """Sends `head`, then `chunk` again and again: `length` bytes in all as announced, or,
        without a length, until the client goes away."""
        handler = self.handler
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            handler.send_header("Content-Length", str(length))
        handler.end_headers()
        handler.close_connection = True
        sent = 0
        try:
            handler.wfile.write(head)
            sent = len(head)
            while length is None or sent < length:
                piece = chunk if length is None else chunk[: length - sent]
                handler.wfile.write(piece)
                handler.wfile.flush()
                sent += len(piece)
                if pause:
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return True

# Scenario "rich-images": a newer version whose notes, the history and every field of any login
# reply carry a picture of a local file and one of this service, in the markup, in a title and
# as a style sheet. Whoever shows them as the data they are asks for neither. The local file is
# "local-image" in the scenario's --files folder (a test makes it there), otherwise /dev/zero.
RICH = "rich-images"


def rich_pictures(server):
    folder = server.files_folder
    local = os.path.join(folder, RICH, "local-image") if folder else "/dev/zero"
    remote = f"http://127.0.0.1:{server.server_address[1]}/{RICH}/files/remote-image.png"
    return local, f'<img src="{local}"><img src="{remote}">'


def rich_page(server):
    local, pictures = rich_pictures(server)
    return (f'<html><head><link rel="stylesheet" type="text/css" href="{local}"></head><body>'
            f"<p>2.8.1 更新{pictures}</p><p title='{pictures}'>修复若干问题</p>"
            f'<table><tr><td background="{local}">说明</td></tr></table></body></html>')


def rich_login(server):
    pictures = rich_pictures(server)[1]
    return "|".join(f"{field}{pictures}" for field in ("Alice", "13800000000", "a@example.com",
                                                       "Addr 1", "Clinic"))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LocalService/1"

    def log_message(self, format, *args):  # the JSON log is the record
        pass

    def split_path(self):
        parsed = urllib.parse.urlsplit(self.path)
        parts = parsed.path.lstrip("/").split("/", 1)
        scenario = parts[0]
        script = parts[1] if len(parts) > 1 else ""
        return scenario, script, parsed.query

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
        }
        if self.headers.get("Content-Type", "") == "application/x-www-form-urlencoded":
            entry["form"] = urllib.parse.parse_qsl(
                body.decode("ascii", "replace"), keep_blank_values=True
            )
        with self.server.log_lock:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def answer(self, status, data=b"", content_type="text/plain; charset=utf-8"):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def hang(self):
        time.sleep(self.server.hang_seconds)
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length)
        self.record(body)
        scenario, script, _ = self.split_path()
        if HostileReplies(self, scenario, script).answers():
            return
        form = dict(urllib.parse.parse_qsl(body.decode("ascii", "replace"), keep_blank_values=True))

        if script == "software/serverconfig.php":
            return self.directory(scenario, form.get("requestpar", ""))
        if script == "svc/login.php":
            return self.login(scenario, form)
        if script == "svc/loginrecord.php":
            return self.answer(200)
        if script in ("svc/feedback.php", "svc/crash.php"):
            return self.report(scenario)
        if script == "svc/history.php" and scenario == RICH:
            return self.answer(200, rich_page(self.server))
        if script == "svc/history.php":
            return self.answer(200, "" if scenario == "history-empty" else HISTORY)
        if script in FILE_SCRIPTS:
            return self.answer(200, "" if scenario == "pos-empty" else FILE_SCRIPTS[script])
        return self.answer(404, "no such script")

    def directory(self, scenario, keyword):
        if scenario == "hang":
            return self.hang()
        if scenario == "dir500":
            return self.answer(500, "directory failed")
        if scenario == "dir-empty":
            return self.answer(200)
        script = SCRIPTS.get(keyword, "")
        if scenario == "dir-dirty" and script:
            # Spaces inside, a line break at the end: the client must clean them away.
            head, tail = script.split("/", 1)
            return self.answer(200, " " + head + "/ " + tail + " \r\n")
        return self.answer(200, script)

    def login(self, scenario, form):
        if scenario == "login500":
            return self.answer(500, "login failed")
        if scenario == "login-hang":
            return self.hang()
        if scenario == RICH:
            return self.answer(200, rich_login(self.server))
        if scenario in LOGIN_REPLIES:
            return self.answer(200, LOGIN_REPLIES[scenario])
        account = ACCOUNTS.get(form.get("username", ""))
        if account and account[0] == form.get("password"):
            return self.answer(200, account[1])
        return self.answer(200, "Error")

    def report(self, scenario):
        if scenario == "feedback500":
            return self.answer(500, "report failed")
        if scenario == "feedback-slow":
            time.sleep(1.5)
        return self.answer(200, FEEDBACK_REPLIES.get(scenario, "Success"))

    def file_data(self, scenario, name):
        folder = self.server.files_folder
        if folder and "/" not in name and name not in ("", ".", ".."):
            # A scenario with a folder of its own offers exactly what that folder holds, so a
            # missing signature there stays missing instead of falling back to a shared one.
            scenario_folder = os.path.join(folder, scenario) if scenario else ""
            own = scenario_folder and os.path.isdir(scenario_folder)
            places = (os.path.join(scenario_folder, name),) if own else (os.path.join(folder, name),)
            for path in places:
                if os.path.isfile(path):
                    with open(path, "rb") as file:
                        return file.read()
        if scenario == RICH and name == "updateLog.html":
            return rich_page(self.server).encode("gbk")
        data = SCENARIO_FILES.get(scenario, {}).get(name)
        return data if data is not None else FILES.get(name)

    def do_HEAD(self):
        self.record(b"")
        scenario, script, _ = self.split_path()
        data = self.file_data(scenario, script[len("files/"):]) if script.startswith("files/") else None
        if data is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if scenario == "no-length":
            self.close_connection = True
        elif scenario == "zero-length":
            self.send_header("Content-Length", "0")
        elif scenario == "long-head":
            self.send_header("Content-Length", str(len(data) + 1))
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()

    def do_GET(self):
        self.record(b"")
        scenario, script, _ = self.split_path()
        if HostileReplies(self, scenario, script).answers():
            return
        if not script.startswith("files/"):
            return self.answer(404, "not found")
        name = script[len("files/"):]
        if name == "hang.bin":
            return self.hang()
        if name in ("truncated.bin", "truncated.xml"):
            data = GBK_XML if name.endswith(".xml") else BINARY
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: first_multibyte_split(data) if name.endswith(".xml") else len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        data = self.file_data(scenario, name)
        if data is None:
            return self.answer(404, "not found")
        if scenario == "cut":
            # The whole length is announced, half of it sent, then the connection closes.
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        # The body leaves in two writes with a pause, cut inside a character of the GBK texts.
        split = first_multibyte_split(data) if data is not BINARY else len(data) // 2
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[:split])
        self.wfile.flush()
        time.sleep(0.2)
        self.wfile.write(data[split:])


def exit_when_stdin_closes():
    while sys.stdin.buffer.read(4096):
        pass
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", required=True, help="file that receives one JSON line a request")
    parser.add_argument("--files", default="", help="folder of files that tests offer")
    parser.add_argument("--hang-seconds", type=float, default=30.0,
                        help="how long a never-answering script keeps the connection")
    parser.add_argument("--until-stdin-closes", action="store_true",
                        help="end when standard input closes, as it does when the parent "
                             "holding its other end ends, however it ends")
    parser.add_argument("--drip-seconds", type=float, default=20.0,
                        help="the pause between two bytes of the dripping scenario")
    args = parser.parse_args()
    if args.until_stdin_closes:
        threading.Thread(target=exit_when_stdin_closes, daemon=True).start()

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.hang_seconds = args.hang_seconds
    server.drip_seconds = args.drip_seconds
    server.files_folder = args.files
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
