# SPDX-License-Identifier: Apache-2.0
"""Ctrl-C (SIGINT) stops a long conversion of sylvert within a part of it, not once it is
done."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

# Run in a process of its own, on one core, where the parts' threads take longest: converts
# a text of tens of MB once to time it, then again with a SIGINT a tenth of that time in,
# and prints both times and how long the KeyboardInterrupt took to come.
CHILD = r"""
import json, os, signal, sys, threading, time
os.sched_setaffinity(0, {int(sys.argv[2])})
import sylvert

romanised = b"bsgrubs sangs rgyas chos dang tshogs kyi mchog rnams la/\n" * 700_000
source = os.path.join(sys.argv[3], sys.argv[1] + ".txt")
with open(source, "wb") as f:
    f.write(romanised)
conversions = {
    "to_unicode": lambda: sylvert.to_unicode(romanised),
    "to_romanised": lambda: sylvert.to_romanised(tibetan),
    "to_romanised from UTF-16": lambda: sylvert.to_romanised(tibetan),
    "convert_file": lambda: sylvert.convert_file(source, os.devnull),
}
convert = conversions[sys.argv[1]]
tibetan = b""
if sys.argv[1].startswith("to_romanised"):
    tibetan = sylvert.to_unicode(romanised).text.encode(
        "utf-16" if sys.argv[1].endswith("UTF-16") else "utf-8")
start = time.monotonic()
convert()
whole = time.monotonic() - start
sent = []

def interrupt():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)

threading.Timer(whole / 10, interrupt).start()
start = time.monotonic()
try:
    convert()
    print(json.dumps({"whole": whole, "interrupted": False}))
except KeyboardInterrupt:
    ended = time.monotonic()
    print(json.dumps({"whole": whole, "interrupted": True, "after": ended - start,
                      "waited": ended - sent[0]}))
"""


class KeyboardInterruptStops(unittest.TestCase):
    @unittest.skipUnless(hasattr(os, "sched_setaffinity"), "no os.sched_setaffinity")
    def test_sigint_stops_each_conversion_well_before_its_end(self):
        cores = sorted(os.sched_getaffinity(0))
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        names = ["to_unicode", "to_romanised", "to_romanised from UTF-16", "convert_file"]
        runs = {name: subprocess.Popen([sys.executable, "-c", CHILD, name,
                                        str(cores[i % len(cores)]), work.name],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for i, name in enumerate(names)}
        for name, run in runs.items():
            with self.subTest(name):
                out, err = run.communicate(timeout=120)
                self.assertEqual(run.returncode, 0, err.decode())
                times = json.loads(out)
                print(f"\n{name}: {times}")
                self.assertTrue(times["interrupted"])
                # From the signal to the KeyboardInterrupt: a part's time, not the rest.
                self.assertLess(times["waited"], times["whole"] / 4)
                self.assertLess(times["after"], times["whole"] / 2)


if __name__ == "__main__":
    unittest.main()
