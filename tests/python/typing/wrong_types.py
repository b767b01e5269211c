# SPDX-License-Identifier: Apache-2.0
# Calls of the package sylvert that mypy must reject, each line marked "# rejected". Both
# kinds of types are used: the functions' own (sylvert/__init__.py) and the records' of
# the extension's stub (_sylvert.pyi).
import io

import sylvert

sylvert.to_unicode(12)  # rejected
sylvert.to_unicode("ka", reports="all")  # rejected
sylvert.to_romanised("ཀ", ewts="yes")  # rejected
sylvert.convert_file("in.txt", io.StringIO())  # rejected
sylvert.convert_file("in.txt", "out.txt", encoding="latin-1")  # rejected
column: str = sylvert.to_unicode("ka kax").diagnostics[0].column  # rejected
kind: int = sylvert.to_unicode("ka kax").diagnostics[0].kind  # rejected
sylvert.to_unicode("ka").text.decode()  # rejected
len(sylvert.convert_file("in.txt", "out.txt", on_diagnostic=print))  # rejected
sylvert.convert_file("in.txt", "out.txt", on_diagnostic=str.upper)  # rejected
sylvert.suggest_spellings(b"bsgrubss")  # rejected
first: bytes = sylvert.suggest_spellings("bsgrubss")[0]  # rejected
sylvert.convert_document("{ka}", spans="{}")  # rejected
sylvert.convert_document("<p>ka</p>", markup="html")  # rejected
fatal: str = sylvert.convert_document("{ka", spans=("{", "}")).faults[0].fatal  # rejected
