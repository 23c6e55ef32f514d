"""Kills the command driver with SIGKILL at random moments while it saves state documents, and checks after
each kill that every document and its backup holds one whole version that was sent, and that no save the
driver acknowledged was lost.

usage: stress_saves.py DRIVER ROUNDS
"""

import json
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading

DOCUMENTS = ["workspaces", "terminals", "history", "settings", "activity"]
MIN_SIZE = 1 << 10
MAX_SIZE = 4 << 20
# The driver stores a 4 MiB version in a few tens of milliseconds, so kills land between and in the middle
# of saves.
MAX_KILL_DELAY = 0.25


VERSION_PREFIX = re.compile(r'\{"version": (\d+),')


def version_text(version, size):
    """The text of a version: its number, and padding that brings it to about `size` bytes."""
    padding = chr(ord("a") + version % 26) * size
    return f'{{"version": {version}, "padding": "{padding}"}}'


def saved_version(text, sizes):
    """The version `text` is, when it is one whole version that was sent; otherwise None."""
    match = VERSION_PREFIX.match(text)
    if not match:
        return None
    version = int(match.group(1))
    if version not in sizes or text != version_text(version, sizes[version]):
        return None
    return version


class Profile:
    """A home and data folder of the run's own, so the driver never touches the user's documents."""

    def __init__(self, root):
        self.environment = dict(os.environ, HOME=os.path.join(root, "home"),
                                XDG_DATA_HOME=os.path.join(root, "data"),
                                XDG_CONFIG_HOME=os.path.join(root, "config"),
                                DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(root, "no-bus"))
        self.data_dir = os.path.join(root, "data", "com.kestrow.app")


def request(command, **args):
    return (json.dumps({"cmd": command, "args": args}) + "\n").encode()


class Saves:
    """Every version sent, by number, with its size; the last acknowledged version of each document."""

    def __init__(self):
        self.sizes = {}
        self.acknowledged = {}
        self.acknowledgements = 0


def run_round(driver, profile, saves):
    """Starts the driver, loads every document through it, then saves until it is killed. Returns the
    documents whose load did not give one whole version."""
    process = subprocess.Popen([driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               env=profile.environment)
    # Armed once the loads are answered, so a slow start does not use up the time meant for saves.
    killer = threading.Timer(random.uniform(0, MAX_KILL_DELAY), process.send_signal, [signal.SIGKILL])
    torn = []
    try:
        for document in DOCUMENTS:
            process.stdin.write(request("load_" + document))
            process.stdin.flush()
            reply = process.stdout.readline()
            if not reply:
                raise BrokenPipeError
            answer = json.loads(reply)
            text = answer.get("value")
            # An empty text is a document that was never saved.
            if answer["ok"] and text and saved_version(text, saves.sizes) is None:
                torn.append(document)
        killer.start()
        while True:
            document = random.choice(DOCUMENTS)
            size = int(MIN_SIZE * (MAX_SIZE / MIN_SIZE) ** random.random())
            version = len(saves.sizes)
            saves.sizes[version] = size
            process.stdin.write(request("save_" + document, data=version_text(version, size)))
            process.stdin.flush()
            reply = process.stdout.readline()
            if not reply:
                raise BrokenPipeError
            if json.loads(reply)["ok"]:
                saves.acknowledged[document] = version
                saves.acknowledgements += 1
    except (BrokenPipeError, ConnectionResetError):
        pass
    finally:
        killer.cancel()
        process.kill()
        process.wait()
    return torn


def check_files(profile, saves):
    """The documents and backups on disk that are no whole version, and the acknowledged saves a document
    lost: each document holds its last acknowledged version or one sent after it."""
    torn, lost = [], []
    for document in DOCUMENTS:
        path = os.path.join(profile.data_dir, document + ".json")
        for file in (path, path + ".bak"):
            if os.path.exists(file):
                with open(file, encoding="utf-8", errors="surrogateescape") as stream:
                    if saved_version(stream.read(), saves.sizes) is None:
                        torn.append(file)
        if document in saves.acknowledged:
            on_disk = None
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="surrogateescape") as stream:
                    on_disk = saved_version(stream.read(), saves.sizes)
            if on_disk is None or on_disk < saves.acknowledged[document]:
                lost.append(document)
    return torn, lost


def main():
    driver, rounds = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="kestrow-stress-saves-") as root:
        profile = Profile(root)
        saves = Saves()
        torn_count = lost_count = 0
        for _ in range(rounds):
            torn_loads = run_round(driver, profile, saves)
            torn_files, lost = check_files(profile, saves)
            for fault in torn_loads + torn_files + lost:
                print("fault:", fault, file=sys.stderr)
            torn_count += len(torn_loads) + len(torn_files)
            lost_count += len(lost)
        print(f"rounds {rounds}  saves sent {len(saves.sizes)}  acknowledged {saves.acknowledgements}  "
              f"torn documents {torn_count}  lost acknowledged saves {lost_count}")
    sys.exit(1 if torn_count or lost_count else 0)


if __name__ == "__main__":
    main()
