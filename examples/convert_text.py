#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Converts romanised Tibetan to Tibetan script with the Python package sylvert, prints
the script and each problem found, then the way back.

    python3 examples/convert_text.py "bkra shis bde legs/"

Typed throughout: mypy --strict checks it against the package's types.
"""

import sys

import sylvert


def problems(result: sylvert.Result) -> list[str]:
    """Each diagnostic as LINE:COLUMN: MESSAGE."""
    return [f"{d.line}:{d.column}: {d.message}" for d in result.diagnostics]


def main(arguments: list[str]) -> int:
    text = " ".join(arguments) or "bkra shis bde legs/"
    reports: sylvert.Reports = "none"  # failing syllables as written, the reports apart
    tibetan = sylvert.to_unicode(text, reports=reports)
    print(tibetan.text)
    for line in problems(tibetan):
        print(line, file=sys.stderr)
    print(sylvert.to_romanised(tibetan.text).text)
    return 1 if tibetan.diagnostics else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
