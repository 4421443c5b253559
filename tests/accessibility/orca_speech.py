"""Orca itself, as a blind player hears the game: what it speaks, line by line.

Orca runs in the session that with-screen-reader-bus.sh makes (an X display, a
private session bus with the accessibility bus, a window manager). Its speech is
read from its debug output, where every utterance is a line "SPEECH OUTPUT: '…'",
whether or not a speech synthesiser is there to say it.

The debug output goes to /dev/stdout inside script(1): Python writes a file
line by line only when it is a terminal, and a plain --debug-file is
block-buffered, so its lines would trail the keys by one press. Orca ignores
SIGTERM; it is ended with SIGKILL, its whole process group with it.
"""
import os
import re
import signal
import subprocess
import time

# "SPEECH OUTPUT: 'Won 1.'{'established': False}": the text, then the voice. A line
# of a text is spoken with its line break: the utterance goes on on the next line.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\{[^{}\n]*\})?\s*$", re.MULTILINE | re.DOTALL)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)


class Orca:
    def __init__(self, folder):
        self.log = os.path.join(folder, "orca-debug.log")
        # Orca keeps its settings under the home folder: a new one gives it the
        # defaults every new user has.
        env = dict(os.environ, HOME=folder)
        self.process = subprocess.Popen(
            ["script", "-q", "-f", "-c", "orca --debug-file=/dev/stdout", self.log],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        if not self.wait_for(0, "Screen reader on", 60):
            raise RuntimeError("Orca did not start")

    def position(self):
        try:
            return os.path.getsize(self.log)
        except OSError:
            return 0

    def spoken(self, since=0):
        """What Orca said since the log had `since` bytes, one entry an utterance."""
        try:
            with open(self.log, "rb") as log:
                log.seek(since)
                text = log.read().decode("utf-8", "replace")
        except OSError:
            return []
        return [m.group(1).strip() for m in SPEECH.finditer(text)]

    def wait_for(self, since, wanted, seconds):
        """Waits until an utterance since `since` holds `wanted` (a string or a list
        of strings, all of them), for at most `seconds`: the machine may be busy."""
        wanted = [wanted] if isinstance(wanted, str) else list(wanted)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            said = self.spoken(since)
            if all(any(w in s for s in said) for w in wanted):
                return True
            time.sleep(0.1)
        return False

    def press(self, *keys, expect=(), seconds=20, quiet=0.8):
        """Presses `keys` and returns what Orca says in answer: once every text of
        `expect` was said (or `seconds` passed), and then nothing more for `quiet`
        seconds."""
        since = self.position()
        key(*keys)
        return self.listen(since, expect, seconds, quiet)

    def listen(self, since, expect=(), seconds=10, quiet=0.8):
        """What Orca said since `since`: once every text of `expect` was said (or
        `seconds` passed), and then nothing more for `quiet` seconds."""
        if expect:
            self.wait_for(since, expect, seconds)
        end = time.monotonic() + seconds
        last, count = time.monotonic(), 0
        while time.monotonic() < end:
            said = self.spoken(since)
            if len(said) != count:
                last, count = time.monotonic(), len(said)
            elif time.monotonic() - last >= quiet and (count or not expect):
                break
            time.sleep(0.1)
        return self.spoken(since)

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait(10)
