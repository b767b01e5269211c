# SPDX-License-Identifier: Apache-2.0
"""Romanised Tibetan to Unicode Tibetan script, and back.

Converts Tibetan written in a romanised transliteration (extended Wylie, with
Sanskrit) to Tibetan script, checking every syllable against the rules of Tibetan
spelling, and reports each problem with its line and column. The way back gives
for Tibetan script the romanised text that converts to the same script again.
The same conversions, byte for byte, as the sylvert command (and its
--from=unicode).

    >>> import sylvert
    >>> sylvert.to_unicode("bkra shis bde legs/").text
    'བཀྲ་ཤིས་བདེ་ལེགས།'
    >>> for d in sylvert.to_unicode("bkra shis/\\nka kax\\n").diagnostics:
    ...     print(f"{d.line}:{d.column}: {d.message}")
    2:4: kadz - Illegal tibetan syllable - bad suffix
    >>> sylvert.to_romanised("བཀྲ་ཤིས་བདེ་ལེགས།").text
    'bkra shis bde legs/'

to_unicode(text) and to_romanised(text) convert a str (or bytes) at once;
convert_file(source, destination) streams a file of any size, either way. Each
call is independent: threads may convert at once, and large texts are converted
without the GIL, in parts, between which a Ctrl-C (SIGINT) raises
KeyboardInterrupt at once. suggest_spellings(syllable) gives the spellings
likeliest meant by a rejected syllable.
"""

# The functions are Python's own, over the extension sylvert._sylvert, so that they have
# the signatures and the argument handling of any Python function: inspect.signature and
# help() show their parameters with their types, and a missing, surplus or unknown
# argument raises the interpreter's own TypeError. The extension checks the types of the
# values passed on ("to_unicode() argument 'reports' must be str, not int").
import os
from typing import (BinaryIO, Callable, Literal, NamedTuple, Optional, Protocol, Sequence,
                    Union, overload)

from sylvert import _sylvert
from sylvert._sylvert import Diagnostic, Result, __version__

__all__ = ["Diagnostic", "DiagnosticKind", "Direction", "DocumentFault", "DocumentResult",
           "Encoding", "Reports", "Result", "convert_document", "convert_file",
           "suggest_spellings", "to_romanised", "to_unicode"]

DiagnosticKind = Literal["upper_case", "brace", "too_long", "no_vowel", "bad_suffix",
                         "bad_postsuffix", "bad_prefix_cluster", "no_romanised_form",
                         "invalid_encoding", "mark_order", "sanskrit"]
Reports = Literal["inline", "none"]
Normalize = Optional[Literal["nfd", "nfc"]]
Encoding = Literal["utf-8", "utf-16"]
Direction = Literal["to_unicode", "to_romanised"]


class _Reader(Protocol):
    def read(self, size: int, /) -> bytes: ...


class _Writer(Protocol):
    def write(self, data: bytes, /) -> Optional[int]: ...


_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]


def to_unicode(text: Union[str, bytes], *, ewts: bool = False,
               reports: Reports = "inline", normalize: Normalize = None) -> Result:
    """Converts romanised Tibetan to Tibetan script.

    Returns a Result: .text, the Tibetan as a str (LF line ends, as the sylvert
    command writes UTF-8), and .diagnostics, a list of Diagnostic, one for each
    problem, in the order of their places.

    text is a str (taken as UTF-8), or bytes of romanised text read from a file:
    any bytes convert, NUL and bytes 0x80 to 0xFF included, and .text is what the
    sylvert command writes for them. The bytes are read as UTF-8: a character that
    is not ASCII ("é", "—", Tibetan script) ends the syllable before it and comes
    back as it stands, and bytes that are no UTF-8 come back as U+FFFD, each run
    of them an "invalid_encoding" diagnostic. A message echoes the input's bytes,
    decoded as UTF-8, with a byte that is not UTF-8 as a lone surrogate (the
    "surrogateescape" error handler), and a str's lone surrogates from that
    handler stand for their bytes again. CR LF line ends read as LF; a byte 0x1A
    ends the text.

    ewts: the conventions of Extended Wylie: "_" is a space, the digits become
    Tibetan digits.
    reports: "inline" writes each report into the text where its syllable stood,
    as the classic programs do; "none" writes a failing syllable as it stands, so
    every output line matches its input line.
    normalize: None writes the Tibetan as the converter spells it (gha as U+0F43,
    g+ha as U+0F42 U+0FB7); "nfd" or "nfc" in that Unicode normalisation form, as
    unicodedata.normalize gives it (for Tibetan the two are the same: Unicode
    composes no Tibetan letter). Characters of other scripts copied from the text
    are left as they are.

    Raises TypeError for an argument of the wrong type, ValueError for an unknown
    reports or normalize value (and UnicodeEncodeError, a ValueError, for a str with a lone
    surrogate that stands for no byte).
    """
    return _sylvert.to_unicode(text, ewts, reports, normalize)


def to_romanised(text: Union[str, bytes], *, ewts: bool = False) -> Result:
    """Converts Tibetan script to romanised text, the way back.

    Returns a Result: .text, the romanised text as a str (ASCII but for what it
    copies, LF line ends), which to_unicode turns into the same script again, and
    .diagnostics, a list of Diagnostic.

    text is a str, or bytes read from a file: UTF-8 (a byte-order mark skipped) or
    UTF-16 with a byte-order mark, either byte order, as the sylvert command reads
    them with --from=unicode, so the files of the classic programs read back. A
    precomposed letter and its decomposed form each give their own spelling (U+0F43
    "gha", U+0F42 U+0FB7 "g+ha"), so that what to_unicode wrote comes back byte for
    byte. The tsheg that to_unicode adds at a line end is left out, as it comes back.

    What has no romanised form (a mark such as U+0F04, Latin letters, which would
    read as Tibetan ones, the Tibetan digits without ewts) is copied unchanged and
    reported once for each run of such characters: "no romanised form for U+0F04".
    Bytes that are not UTF-8 (or not UTF-16) are skipped and reported: "invalid
    UTF-8". A diagnostic's column and length count characters of the input (its
    length, for invalid bytes, bytes); for a str, a character is one of its items.

    ewts: the conventions of Extended Wylie: the space between syllables is
    written "_" and the Tibetan digits as digits, so that they come back.

    Raises TypeError for an argument of the wrong type (and UnicodeEncodeError, a
    ValueError, for a str with a lone surrogate that stands for no byte).
    """
    return _sylvert.to_romanised(text, ewts)


_Source = Union[_Path, _Reader, BinaryIO]
_Destination = Union[_Path, _Writer, BinaryIO]


# Without on_diagnostic, the list; with it, None.
@overload
def convert_file(source: _Source, destination: _Destination, *,
                 direction: Direction = "to_unicode", encoding: Encoding = "utf-8",
                 ewts: bool = False, reports: Reports = "inline",
                 normalize: Normalize = None,
                 on_diagnostic: None = None) -> list[Diagnostic]: ...


@overload
def convert_file(source: _Source, destination: _Destination, *,
                 direction: Direction = "to_unicode", encoding: Encoding = "utf-8",
                 ewts: bool = False, reports: Reports = "inline",
                 normalize: Normalize = None,
                 on_diagnostic: Callable[[Diagnostic], object]) -> None: ...


def convert_file(source: _Source, destination: _Destination, *,
                 direction: Direction = "to_unicode", encoding: Encoding = "utf-8",
                 ewts: bool = False, reports: Reports = "inline",
                 normalize: Normalize = None,
                 on_diagnostic: Optional[Callable[[Diagnostic], object]] = None,
                 ) -> Optional[list[Diagnostic]]:
    """Converts a file of romanised Tibetan to Tibetan script, or the way back.

    Converts the romanised Tibetan of source into destination (or, with
    direction="to_romanised", the Tibetan script of source into romanised text)
    and returns the list of Diagnostic; with on_diagnostic, passes each
    Diagnostic to it instead and returns None. source and destination are each a
    path (str, bytes or os.PathLike; the destination is created or emptied) or a
    binary file object: source.read(n) gives bytes, destination.write(b) takes
    them and returns how many it took, as io.RawIOBase.write does (the rest is
    written again), or None, which counts as all of them taken; a file object is
    left open. The text goes through in chunks, so a file of any
    size takes the same memory, but for the list of Diagnostic, which grows with
    their count (some 250 bytes each: on_diagnostic keeps none); the GIL is
    released while a chunk is converted, and while files named by a path are
    read and written.

    direction: "to_unicode" (as to_unicode) or "to_romanised" (the way back, as
    to_romanised, which reads UTF-8 or UTF-16 with a byte-order mark and writes
    romanised text with LF line ends).
    encoding: of the Tibetan written: "utf-8" (no byte-order mark, LF line ends:
    the sylvert command's output) or "utf-16" (UTF-16LE with a byte-order mark and
    CR LF line ends: the bytes of the classic programs, the command's --to=utf16);
    the way back writes romanised text, and takes "utf-8" only.
    ewts: as for to_unicode and to_romanised. reports: as for to_unicode; the way
    back copies what it cannot spell, whatever this says. normalize: as for
    to_unicode; the way back takes None only.
    on_diagnostic: a callable that receives each Diagnostic, in order, once the
    output of its chunk is written; then convert_file holds none of them, and
    returns None. What it raises stops the conversion and reaches the caller,
    as an error of a file does:

        >>> import io, sylvert
        >>> sylvert.convert_file(io.BytesIO(b"ka kax\\n"), io.BytesIO(),
        ...                      on_diagnostic=lambda d: print(d.line, d.message))
        1 kadz - Illegal tibetan syllable - bad suffix

    Raises FileNotFoundError (or another OSError, with the system's message) when
    source cannot be opened or read, OSError when destination cannot be written
    (a full disk, /dev/full), TypeError for an argument of the wrong type or a
    destination.write() that returns neither an int nor None, ValueError for an
    unknown direction, encoding, reports or normalize value, for encoding="utf-16"
    or a normalize value with direction="to_romanised", for a count from destination.write() that is not
    between 1 and the bytes given, or when source and destination are the same
    regular file (its device and inode, for a file object those of its
    fileno()), before anything is written. An error while the text goes through,
    KeyboardInterrupt from a Ctrl-C between chunks too, leaves in destination what
    was written before it.
    """
    return _sylvert.convert_file(source, destination, direction, encoding, ewts, reports,
                                 normalize, on_diagnostic)


def suggest_spellings(syllable: str) -> list[str]:
    """Spellings for a rejected syllable, the likeliest first.

    Up to three legal syllables one slip away from the romanised syllable (a
    letter, ".", "+" or "'" inserted, removed or replaced, or two neighbours
    swapped), as the sylvert command's --check suggests them:

        >>> import sylvert
        >>> sylvert.suggest_spellings("bsgrubss")
        ['bsgrubs', 'bsgrubsa', 'bsgrubsu']

    None (an empty list) for a legal syllable, for text that is not one syllable
    ("ka ga") and for one longer than 24 bytes. Raises TypeError for a syllable
    that is not a str.
    """
    return _sylvert.suggest_spellings(syllable)


class DocumentFault(NamedTuple):
    """A fault of a document's markup and its place (line and byte column from 1).

    A fatal one (malformed XML) leaves the text empty; a span left open is not
    fatal: the rest of the document from its mark on is copied as it stands.
    """

    fatal: bool
    line: int
    column: int
    message: str


class DocumentResult(NamedTuple):
    """The converted document, the problems of its romanised text, its markup's faults."""

    text: str
    diagnostics: list[Diagnostic]
    faults: list[DocumentFault]


def convert_document(text: Union[str, bytes], *, spans: Optional[tuple[str, str]] = None,
                     keep_marks: bool = False, markup: Optional[Literal["xml"]] = None,
                     skip: Sequence[str] = (), ewts: bool = False,
                     reports: Reports = "inline",
                     normalize: Normalize = None) -> DocumentResult:
    """Converts the romanised stretches of a document and copies the rest.

    With spans=(open, close), the text between the marks, as the sylvert
    command's --spans, the marks dropped (or kept, with keep_marks):

        >>> import sylvert
        >>> sylvert.convert_document("the past {bsgrubs}", spans=("{", "}")).text
        'the past བསྒྲུབས'

    With markup="xml", the character data of an XML document, as --markup=xml:
    tags, attributes, comments, CDATA sections and references are copied, and the
    text of the elements named in skip too ("teiHeader", or with a condition on an
    attribute as XPath writes it, "foreign[@xml:lang!='bo-x-ewts']"). Each stretch is a text of
    its own; the diagnostics' lines and columns count in the whole document. ewts,
    reports and normalize are those of to_unicode.

    Raises TypeError for an argument of the wrong type, ValueError for neither or
    both of spans and markup, an empty mark, or an unknown value.
    """
    if (spans is None) == (markup is None):
        raise ValueError("convert_document() takes one of spans and markup")
    if markup is not None and markup != "xml":
        raise ValueError(f"convert_document() markup must be 'xml', not {markup!r}")
    if spans is not None and (not isinstance(spans, tuple) or len(spans) != 2):
        raise TypeError("convert_document() argument 'spans' must be a tuple (open, close)")
    if keep_marks and spans is None:
        raise ValueError("convert_document() keep_marks goes with spans")
    if isinstance(skip, (str, bytes)):
        raise TypeError("convert_document() argument 'skip' must be a sequence of str")
    if skip and markup is None:
        raise ValueError("convert_document() skip goes with markup='xml'")
    open_mark, close_mark = spans if spans is not None else ("{", "}")
    if spans is not None and (open_mark == "" or close_mark == ""):
        raise ValueError("convert_document() a span's marks may not be empty")
    made, faults = _sylvert.convert_document(text, markup is not None, open_mark, close_mark,
                                             keep_marks, tuple(skip), ewts, reports,
                                             normalize)
    return DocumentResult(made.text, made.diagnostics,
                          [DocumentFault(*fault) for fault in faults])
