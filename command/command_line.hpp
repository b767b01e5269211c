// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of the sylvert command, read with getopt_long.

#include <sylvert/sylvert.hpp>

#include <string>
#include <vector>

namespace sylvert::command {

struct settings {
  std::vector<std::string> inputs; // "-" for the standard input; none means "-"
  std::string output;              // empty: the standard output
  bool letter_code = false;        // --from=letter-code
  bool unicode = false;            // --from=unicode: the way back, Tibetan to romanised text
  bool utf16 = false;              // --to=utf16
  bool crlf = false;               // --crlf
  bool reports_in_text = true;     // --reports=inline (the default) or none
  bool check = false;              // --check
  bool sanskrit_reports = true;    // --no-sanskrit-reports leaves them out
  bool quiet = false;              // --quiet
  bool ewts = false;               // --ewts
  unicode_form normalize = unicode_form::as_written; // --normalize=nfd or nfc
  bool progress = false;                             // --progress
  unsigned jobs = 0; // --jobs; 0: as many as cores for a large file, else 1
  // --spans=OPEN,CLOSE (with --keep-marks) or --markup=xml (with --skip=ELEMENT, repeated): only
  // the romanised stretches of a document are converted.
  bool document = false;
  document_options marked;
};

// Reads the command line into settings. Returns -1 to go on, or the exit status to end
// with at once: 0 after --help or --version, 2 after a usage error (the hint is printed).
int parse_command_line(int argc, char** argv, settings& chosen);

} // namespace sylvert::command
