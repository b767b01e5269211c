# SPDX-License-Identifier: Apache-2.0
"""What the sylvert command gives, for comparing the module with it.

The test suite sets SYLVERT_COMMAND (the command of the build tree), SYLVERT_SOURCE_DIR
and SYLVERT_DATA_DIR (the reference data beside the source tree, where they are); the
module itself is found on PYTHONPATH.
"""

import os
import re
import subprocess
import threading

COMMAND = os.environ.get("SYLVERT_COMMAND", "sylvert")
SOURCE_DIR = os.environ.get("SYLVERT_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
DATA_DIR = os.environ.get("SYLVERT_DATA_DIR", os.path.join(SOURCE_DIR, "..", "shared", "testdata"))
SAMPLE = os.path.join(SOURCE_DIR, "samples", "sample.txt")

REPORT = re.compile(rb"^<stdin>:(\d+):(\d+): (.*)$")
# The command's own hints, which are no reports of the library: on the way back, and on the
# way forward for a text that looks binary or Tibetan already.
COMMAND_HINTS = {
    b"<stdin>: no Tibetan script found; is it romanised text?",
    b"<stdin>: looks like a binary file (NUL bytes); converted as text anyway",
    b"<stdin>: this looks like Tibetan script already; --from=unicode converts it to romanised text",
}


def run_command(text, *options):
    """The command's output bytes and its reports as (line, column, message bytes)."""
    done = subprocess.run([COMMAND, *options], input=text, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True)
    reports = []
    for line in done.stderr.split(b"\n")[:-1]:
        if line in COMMAND_HINTS:
            continue
        found = REPORT.match(line)
        if found is None:
            raise AssertionError(f"the command printed {line!r}")
        reports.append((int(found[1]), int(found[2]), found[3]))
    return done.stdout, reports


def read_sample():
    with open(SAMPLE, "rb") as sample:
        return sample.read()


def shown_on_terminal(message):
    """A message as the command shows it on its error stream: each control a terminal
    would obey (below U+0020 but the tab, DEL, U+0080 to U+009F) escaped; the module's
    records keep them."""
    shown = []
    for character in message:
        code = ord(character)
        if (code < 0x20 and character != "\t") or code == 0x7F:
            shown.append(f"\\x{code:02x}")
        elif 0x80 <= code <= 0x9F:
            shown.append(f"\\u{code:04x}")
        else:
            shown.append(character)
    return "".join(shown)


def reports_of(result):
    """The module's reports as (line, column, message), to compare with the command's."""
    return [(d.line, d.column, shown_on_terminal(d.message)) for d in result.diagnostics]


def command_reports(reports, errors="strict"):
    """The command's reports with their messages decoded from UTF-8."""
    return [(line, column, message.decode("utf-8", errors)) for line, column, message in reports]


def results_on_threads(convert, texts, rounds=3):
    """Each text converted rounds times on a thread of its own, all threads at once: the
    results of each text, in order."""
    together = [[] for _ in texts]

    def run(i):
        for _ in range(rounds):
            together[i].append(convert(texts[i]))

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(texts))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return together
