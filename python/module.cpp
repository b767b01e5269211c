// SPDX-License-Identifier: Apache-2.0
// The extension sylvert._sylvert, over the library's C++ interface. The package's
// functions (sylvert/__init__.py), which document the conversions, call these with their
// arguments in order:
//
//     >>> import sylvert
//     >>> sylvert.to_unicode("bkra shis bde legs/").text
//     'བཀྲ་ཤིས་བདེ་ལེགས།'
//     >>> sylvert.to_romanised("བཀྲ་ཤིས་བདེ་ལེགས།").text
//     'bkra shis bde legs/'
#include "python/file_conversion.hpp"
#include "python/python_values.hpp"
#include "python/text_conversion.hpp"

#include <sylvert/sylvert.hpp>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

namespace py = pybind11;

// Each docstring begins with a signature in CPython's form (the line "--" ends it), which
// the interpreter takes as __text_signature__, so that inspect.signature reads these too.
PYBIND11_MODULE(_sylvert, module) {
  py::options options;
  options.disable_function_signatures();
  module.doc() = "The extension behind the package sylvert, whose functions call these.";
  module.attr("__version__") = sylvert::version();
  sylvert::python::define_records(module);
  module.def("to_unicode", &sylvert::python::to_unicode,
             "to_unicode(text, ewts, reports, normalize, /)\n--\n\nWhat sylvert.to_unicode does.",
             py::arg("text"), py::arg("ewts"), py::arg("reports"), py::arg("normalize"),
             py::pos_only());
  module.def("to_romanised", &sylvert::python::to_romanised,
             "to_romanised(text, ewts, /)\n--\n\nWhat sylvert.to_romanised does.", py::arg("text"),
             py::arg("ewts"), py::pos_only());
  module.def("convert_file", &sylvert::python::convert_file,
             "convert_file(source, destination, direction, encoding, ewts, reports, "
             "normalize, on_diagnostic, /)\n--\n\nWhat sylvert.convert_file does.",
             py::arg("source"), py::arg("destination"), py::arg("direction"), py::arg("encoding"),
             py::arg("ewts"), py::arg("reports"), py::arg("normalize"), py::arg("on_diagnostic"),
             py::pos_only());
  module.def("convert_document", &sylvert::python::convert_document,
             "convert_document(text, xml, open, close, keep_marks, skip, ewts, reports, "
             "normalize, /)\n--\n\nWhat sylvert.convert_document does.",
             py::arg("text"), py::arg("xml"), py::arg("open"), py::arg("close"),
             py::arg("keep_marks"), py::arg("skip"), py::arg("ewts"), py::arg("reports"),
             py::arg("normalize"), py::pos_only());
  module.def(
      "suggest_spellings",
      [](const py::str& syllable) {
        return sylvert::suggest_spellings(py::cast<std::string>(syllable));
      },
      "suggest_spellings(syllable, /)\n--\n\nWhat sylvert.suggest_spellings does.",
      py::arg("syllable"), py::pos_only());
}
