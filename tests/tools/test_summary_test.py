# SPDX-License-Identifier: Apache-2.0
"""tools/test-summary on JUnit files as ctest writes them: every kind of skip is counted
and named with its reason, never as passed, and a failure or a missing file fails."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "test-summary")

# The reasons as each kind of test prints them, and a passed test with skipped cases.
JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="6" failures="1" skipped="3">
  <testcase name="library.c_api" status="run"><system-out>c_api_test: passed
</system-out></testcase>
  <testcase name="install.deb_lintian" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>SKIPPED: lintian is not installed (Debian package lintian), the package not linted
</system-out></testcase>
  <testcase name="Command.GivesOneRunsBytesThroughGnuParallel" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Command.GivesOneRunsBytesThroughGnuParallel
tests/command/sylvert_command_test.cpp:391: Skipped
GNU parallel is not installed (Debian package parallel)
</system-out></testcase>
  <testcase name="web.page" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>ok 1 - the sample typed in # SKIP no puppeteer-core (npm ci in web/)
</system-out></testcase>
  <testcase name="web.module" status="run"><system-out>ok 9 - reference data # SKIP no shared reference data
# pass 8
# skipped 1
</system-out></testcase>
  <testcase name="python.to_unicode" status="fail"><failure message="Failed"/></testcase>
</testsuite>
"""


def summarise(*paths):
    return subprocess.run([sys.executable, TOOL, *paths], capture_output=True, text=True)


class TestSummary(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.junit = os.path.join(self.dir.name, "junit.xml")
        with open(self.junit, "w", encoding="utf-8") as out:
            out.write(JUNIT)

    def tearDown(self):
        self.dir.cleanup()

    def test_counts_and_names_every_skip_with_its_reason(self):
        run = summarise(self.junit)
        self.assertEqual(run.returncode, 1)  # one test failed
        lines = run.stdout.splitlines()
        self.assertIn("Summary: 6 tests: 2 passed, 1 failed, 3 skipped", lines)
        self.assertIn("  failed:  python.to_unicode", lines)
        for expected in [
            "  skipped: install.deb_lintian: lintian is not installed (Debian package lintian), "
            "the package not linted",
            "  skipped: Command.GivesOneRunsBytesThroughGnuParallel: GNU parallel is not "
            "installed (Debian package parallel)",
            "  skipped: web.page: no puppeteer-core (npm ci in web/)",
            "  passed with 1 case skipped: web.module: no shared reference data",
        ]:
            self.assertIn(expected, lines)

    def test_a_missing_file_fails_and_is_named(self):
        missing = os.path.join(self.dir.name, "none.xml")
        run = summarise(missing)
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"no results in {missing}", run.stdout)

    def test_all_passed_is_success(self):
        with open(self.junit, "w", encoding="utf-8") as out:
            out.write('<testsuite><testcase name="a" status="run"/></testsuite>')
        run = summarise(self.junit)
        self.assertEqual(run.returncode, 0)
        self.assertIn("Summary: 1 tests: 1 passed, 0 failed, 0 skipped", run.stdout)


if __name__ == "__main__":
    unittest.main()
