# SPDX-License-Identifier: Apache-2.0
"""Romanised Tibetan to Unicode Tibetan script, and back: the extension sylvert._sylvert."""

import os
from typing import BinaryIO, Literal, NamedTuple, Protocol, Union

__version__: str

DiagnosticKind = Literal["upper_case", "brace", "too_long", "no_vowel", "bad_suffix",
                         "bad_postsuffix", "bad_prefix_cluster", "no_romanised_form",
                         "invalid_encoding"]
Reports = Literal["inline", "none"]
Encoding = Literal["utf-8", "utf-16"]
Direction = Literal["to_unicode", "to_romanised"]

class Diagnostic(NamedTuple):
    """A problem in the input, where it begins (line and column from 1) and how much it takes.

    Columns and lengths count bytes of the romanised input; on the way back, characters
    of the Tibetan (invalid bytes in bytes).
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

class _Reader(Protocol):
    def read(self, size: int, /) -> bytes: ...

class _Writer(Protocol):
    def write(self, data: bytes, /) -> object: ...

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

def to_unicode(text: Union[str, bytes], *, ewts: bool = False,
               reports: Reports = "inline") -> Result:
    """Converts romanised Tibetan to Tibetan script."""

def to_romanised(text: Union[str, bytes], *, ewts: bool = False) -> Result:
    """Converts Tibetan script (a str, or bytes in UTF-8 or UTF-16 with a byte-order mark) to romanised text."""

def convert_file(source: Union[_Path, _Reader, BinaryIO], destination: Union[_Path, _Writer, BinaryIO],
                 *, direction: Direction = "to_unicode", encoding: Encoding = "utf-8",
                 ewts: bool = False, reports: Reports = "inline") -> list[Diagnostic]:
    """Converts a file of romanised Tibetan, or of Tibetan script the way back, streamed in bounded memory."""
