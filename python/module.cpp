// SPDX-License-Identifier: Apache-2.0
// The Python module sylvert, over the library's C++ interface:
//
//     >>> import sylvert
//     >>> sylvert.to_unicode("bkra shis bde legs/").text
//     'བཀྲ་ཤིས་བདེ་ལེགས།'
#include "python/file_conversion.hpp"
#include "python/python_values.hpp"
#include "python/text_conversion.hpp"

#include <sylvert/sylvert.hpp>

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

namespace {

constexpr const char* module_doc = R"(Romanised Tibetan to Unicode Tibetan script.

Converts Tibetan written in a romanised transliteration (extended Wylie, with
Sanskrit) to Tibetan script, checking every syllable against the rules of Tibetan
spelling, and reports each problem with its line and column. The same conversion,
byte for byte, as the sylvert command.

    >>> import sylvert
    >>> sylvert.to_unicode("bkra shis bde legs/").text
    'བཀྲ་ཤིས་བདེ་ལེགས།'
    >>> for d in sylvert.to_unicode("bkra shis/\nka kax\n").diagnostics:
    ...     print(f"{d.line}:{d.column}: {d.message}")
    2:4: kadz - Illegal tibetan syllable - bad suffix

to_unicode(text) converts a str (or bytes) at once; convert_file(source,
destination) streams a file of any size. Each call is independent: threads may
convert at once, and large texts are converted without the GIL.)";

constexpr const char* to_unicode_doc =
    R"(to_unicode(text: str | bytes, *, ewts: bool = False, reports: str = "inline") -> Result

Converts romanised Tibetan to Tibetan script and returns a Result: .text, the
Tibetan as a str (LF line ends, as the sylvert command writes UTF-8), and
.diagnostics, a list of Diagnostic, one for each problem, in the order of their
places.

text is a str (taken as UTF-8), or bytes of romanised text read from a file:
any bytes convert, NUL and bytes 0x80 to 0xFF included, and .text is what the
sylvert command writes for them, which copies each byte 0x80 to 0xFF as the
character of that value ("é", two bytes in UTF-8, comes back as "Ã©"). A
message echoes the input's bytes, decoded as UTF-8, with a byte that is not
UTF-8 as a lone surrogate (the "surrogateescape" error handler), and a str's
lone surrogates from that handler stand for their bytes again. CR LF line ends
read as LF; a byte 0x1A ends the text.

ewts: the conventions of Extended Wylie: "_" is a space, the digits become
Tibetan digits.
reports: "inline" writes each report into the text where its syllable stood,
as the classic programs do; "none" writes a failing syllable as it stands, so
every output line matches its input line.

Raises TypeError for a text that is neither str nor bytes, ValueError for an
unknown reports value (and UnicodeEncodeError, a ValueError, for a str with a
lone surrogate that stands for no byte).)";

constexpr const char* convert_file_doc =
    R"(convert_file(source, destination, *, encoding: str = "utf-8", ewts: bool = False, reports: str = "inline") -> list[Diagnostic]

Converts the romanised Tibetan of source into destination and returns the list
of Diagnostic. Each is a path (str, bytes or os.PathLike; the destination is
created or emptied) or a binary file object: source.read(n) gives bytes,
destination.write(b) takes them; a file object is left open. The text goes
through in chunks, so a file of any size takes the same memory; the GIL is
released while a chunk is converted, and while files named by a path are read
and written.

encoding: "utf-8" (no byte-order mark, LF line ends: the sylvert command's
output) or "utf-16" (UTF-16LE with a byte-order mark and CR LF line ends: the
bytes of the classic programs, the command's --to=utf16).
ewts, reports: as for to_unicode.

Raises FileNotFoundError (or another OSError, with the system's message) when
source cannot be opened or read, OSError when destination cannot be written
(a full disk, /dev/full), TypeError for arguments of the wrong type, ValueError
for an unknown encoding or reports value, or when source and destination are
the same file.)";

py::list convert_file(const py::handle& source, const py::handle& destination,
                      const std::string& encoding, bool ewts, const std::string& reports) {
  sylvert::options settings;
  settings.format = sylvert::python::output_format_named(encoding);
  settings.reports = sylvert::python::report_mode_named(reports);
  settings.ewts = ewts;
  return sylvert::python::convert_file(source, destination, settings);
}

} // namespace

PYBIND11_MODULE(sylvert, module) {
  // The docstrings begin with signatures in the types of the stub, sylvert.pyi.
  py::options options;
  options.disable_function_signatures();
  module.doc() = module_doc;
  module.attr("__version__") = sylvert::version();
  sylvert::python::define_records(module);
  module.def("to_unicode", &sylvert::python::to_unicode, to_unicode_doc, py::arg("text"),
             py::kw_only(), py::arg("ewts").noconvert() = false, py::arg("reports") = "inline");
  module.def("convert_file", &convert_file, convert_file_doc, py::arg("source"),
             py::arg("destination"), py::kw_only(), py::arg("encoding") = "utf-8",
             py::arg("ewts").noconvert() = false, py::arg("reports") = "inline");
  // to_romanised(text, *, ewts=False) -> Result, Tibetan script back to romanised text,
  // joins here when the library has the way back.
}
