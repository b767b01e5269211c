# SPDX-License-Identifier: Apache-2.0
"""The extension behind the package sylvert, whose functions call these."""

from typing import Callable, NamedTuple, Optional, Union

from sylvert import DiagnosticKind

__version__: str

class Diagnostic(NamedTuple):
    """A problem in the input, where it begins (line and column from 1) and how much it takes.

    Columns and lengths count characters of the input, both ways (invalid bytes in
    bytes).
    """

    kind: DiagnosticKind
    line: int
    column: int
    length: int
    message: str

class Result(NamedTuple):
    """The converted text and the problems found."""

    text: str
    diagnostics: list[Diagnostic]

# The arguments in the order of the functions of sylvert, positional only; the values are
# checked here, the paths and file objects of convert_file too.
def to_unicode(text: Union[str, bytes], ewts: bool, reports: str, normalize: Optional[str],
               /) -> Result: ...
def to_romanised(text: Union[str, bytes], ewts: bool, /) -> Result: ...
# With on_diagnostic None, the list of Diagnostic; with a callable, each passed to it, and
# None.
def convert_file(source: object, destination: object, direction: str, encoding: str, ewts: bool,
                 reports: str, normalize: Optional[str],
                 on_diagnostic: Optional[Callable[[Diagnostic], object]],
                 /) -> Optional[list[Diagnostic]]: ...
def suggest_spellings(syllable: str, /) -> list[str]: ...
# (Result, [(fatal, line, column, message), ...]); the package makes its DocumentResult.
def convert_document(text: Union[str, bytes], xml: bool, open: str, close: str,
                     keep_marks: bool, skip: tuple[str, ...], ewts: bool, reports: str,
                     normalize: Optional[str], /) -> tuple[Result, list[tuple[bool, int, int, str]]]: ...
