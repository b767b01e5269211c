// SPDX-License-Identifier: Apache-2.0
#include "command/command_line.hpp"

#include "command/terminal_text.hpp"
#include "command/write_error.hpp"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>
#include <string_view>

namespace sylvert::command {

namespace {

// Turns the arguments of the sylvert command into a settings object, or into an exit status when
// the run has to end at once. Parsing goes in two stages: a getopt_long loop checks each option's
// own value and stores it, and the combinations are tested only after the loop, when every option
// is known. What is left over becomes the list of inputs. Wrong usage goes through one printer,
// whose status 2 is passed straight back to the caller. The scan runs on getopt's global
// variables, so two calls must not overlap.
constexpr const char* usage_text =
    "Usage: sylvert [OPTION]... [FILE]...\n"
    "Convert romanised Tibetan (extended Wylie, with Sanskrit) in each FILE, or the\n"
    "standard input, to Tibetan script in Unicode on the standard output, checking every\n"
    "syllable against the rules of Tibetan spelling.\n"
    "\n"
    "With no FILE, or when FILE is -, read the standard input.\n"
    "\n"
    "  -o, --output=FILE        write to FILE instead of the standard output\n"
    "  -f, --from=FORMAT        input: romanised (default), letter-code (sylvert1's), or\n"
    "                             unicode: Tibetan script (UTF-8, or UTF-16 with a\n"
    "                             byte-order mark) back to romanised text\n"
    "  -t, --to=ENCODING        output: utf8 (default: no byte-order mark, LF line ends)\n"
    "                             or utf16 (sylvert3's bytes: byte-order mark, CR LF)\n"
    "      --crlf               CR LF line ends in UTF-8\n"
    "      --reports=WHERE      inline (default): each report in the text where its\n"
    "                             syllable stood; none: the syllable as written instead,\n"
    "                             the report on the error stream only\n"
    "  -c, --check              convert nothing, list the problems; status 1 if any\n"
    "      --no-sanskrit-reports  no reports of rejected syllables that are Sanskrit\n"
    "                             (phaT, ratna for rat+na) on the error stream, nor in\n"
    "                             --check's count; the text is converted as ever\n"
    "  -q, --quiet              no reports on the error stream\n"
    "      --progress           a progress line, when the error stream is a terminal\n"
    "      --ewts               Extended Wylie: _ is a space, digits are Tibetan digits\n"
    "      --normalize=FORM     the Tibetan in Unicode normalisation form nfd or nfc (the\n"
    "                             same for Tibetan); default: as converted, gha as U+0F43\n"
    "      --spans=OPEN,CLOSE   convert only the text between the marks OPEN and CLOSE\n"
    "                             (such as {,}), copy the rest; the marks are dropped\n"
    "      --keep-marks         with --spans: copy the marks too\n"
    "      --markup=xml         convert only the text of an XML or TEI document; copy\n"
    "                             tags, attributes, comments, CDATA and references\n"
    "      --skip=ELEMENT       with --markup=xml: copy the text inside ELEMENT too\n"
    "                             (teiHeader, or with a condition on an attribute:\n"
    "                             foreign[@xml:lang!='bo-x-ewts']); may be repeated\n"
    "  -j, --jobs=N             convert on N threads (default: as many as there are cores,\n"
    "                             up to 8, for a file of more than 4 MB; 1 otherwise)\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Reports go to the error stream as FILE:LINE:COLUMN: MESSAGE.\n"
    "Exit status: 0 when the text was converted (with --check: when there was no\n"
    "problem), 1 with --check when there was one or when a span was left open (the\n"
    "rest copied as it stands), 2 for trouble (a wrong option, a file\n"
    "that cannot be read, an output that cannot be written); the FILE of -o is then\n"
    "left as it was, as it is when Ctrl-C, SIGTERM or SIGHUP end the run.\n";

// fmt is used as a printf format and must hold exactly one %s, which takes what. A message with
// nothing to insert is therefore passed as what, with "%s" as the format. The result is the exit
// status for trouble, so a caller can return the call itself.
int usage_error(const char* fmt, const char* what) {
  std::fprintf(stderr, "sylvert: ");
  std::fprintf(stderr, fmt, shown_on_terminal(what).c_str()); // an argument, as typed
  std::fprintf(stderr, "\nTry 'sylvert --help' for more information.\n");
  return 2;
}

// An option of two values: sets choice to whether argument is the second; false when it
// is neither.
bool choose(std::string_view argument, std::string_view first, std::string_view second,
            bool& choice) {
  // On a word that is neither, choice keeps its earlier value and the caller reports the error.
  if (argument != first && argument != second)
    return false;
  choice = argument == second;
  return true;
}

// These options have no short letter. Their values start at 256, above every character code, so
// that in the switch none can be taken for a letter such as 'c' or for getopt's own ':' and '?'.
enum long_only : int {
  crlf_option = 256,
  reports_option,
  ewts_option,
  progress_option,
  normalize_option,
  no_sanskrit_reports_option,
  spans_option,
  keep_marks_option,
  markup_option,
  skip_option,
};

} // namespace

// Fills chosen as it goes, so after a usage error it may be partly changed. Inputs and skipped
// elements are appended to what the lists already hold, so it expects fresh settings.
int parse_command_line(int argc, char** argv, settings& chosen) {
  // With a null flag pointer getopt_long returns the last field of the row, which is what the
  // switch tests. The row of zeros marks the end of the table. Unambiguous beginnings of long
  // names are accepted too, so a new option can make an abbreviation ambiguous.
  static const option options[] = {
      {"output", required_argument, nullptr, 'o'},
      {"from", required_argument, nullptr, 'f'},
      {"to", required_argument, nullptr, 't'},
      {"crlf", no_argument, nullptr, crlf_option},
      {"reports", required_argument, nullptr, reports_option},
      {"check", no_argument, nullptr, 'c'},
      {"no-sanskrit-reports", no_argument, nullptr, no_sanskrit_reports_option},
      {"quiet", no_argument, nullptr, 'q'},
      {"ewts", no_argument, nullptr, ewts_option},
      {"normalize", required_argument, nullptr, normalize_option},
      {"jobs", required_argument, nullptr, 'j'},
      {"progress", no_argument, nullptr, progress_option},
      {"spans", required_argument, nullptr, spans_option},
      {"keep-marks", no_argument, nullptr, keep_marks_option},
      {"markup", required_argument, nullptr, markup_option},
      {"skip", required_argument, nullptr, skip_option},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0; // the messages below, in the command's own form
  // Both are remembered apart from chosen.marked.kind, which can hold only one of the two and so
  // could not show that both were given.
  bool spans = false;
  bool xml = false;
  optind = 1;
  int option;
  // The leading ':' in the letters makes a missing argument come back as ':' instead of '?', so
  // that it gets a message of its own.
  while ((option = getopt_long(argc, argv, ":o:f:t:j:cqhV", options, nullptr)) != -1) {
    // optarg is null for an option without an argument, and a std::string must not be built from a
    // null pointer.
    const std::string argument = optarg != nullptr ? optarg : "";
    switch (option) {
    case 'o':
      chosen.output = argument;
      break;
    case 'f':
      // Unicode is tested first because choose knows only two words. A later -f with another
      // format sets the flag back to false.
      chosen.unicode = argument == "unicode";
      if (!chosen.unicode && !choose(argument, "romanised", "letter-code", chosen.letter_code))
        return usage_error("unknown input format '%s' (romanised, letter-code or unicode)", optarg);
      break;
    case 't':
      if (!choose(argument, "utf8", "utf16", chosen.utf16))
        return usage_error("unknown output encoding '%s' (utf8 or utf16)", optarg);
      break;
    case crlf_option:
      chosen.crlf = true;
      break;
    case reports_option:
      // "inline" stands second because choose yields true for the second word, and true here means
      // reports in the text.
      if (!choose(argument, "none", "inline", chosen.reports_in_text))
        return usage_error("unknown report place '%s' (inline or none)", optarg);
      break;
    case 'c':
      chosen.check = true;
      break;
    case no_sanskrit_reports_option:
      chosen.sanskrit_reports = false;
      break;
    case 'q':
      chosen.quiet = true;
      break;
    case ewts_option:
      chosen.ewts = true;
      break;
    case normalize_option:
      if (argument == "nfd")
        chosen.normalize = unicode_form::nfd;
      else if (argument == "nfc")
        chosen.normalize = unicode_form::nfc;
      else
        return usage_error("unknown normalisation form '%s' (nfd or nfc)", optarg);
      break;
    case progress_option:
      chosen.progress = true;
      break;
    case spans_option: {
      // Two marks around one comma, which neither may hold: "{,}", "[[,]]".
      const std::size_t comma = argument.find(',');
      // Refuses an empty OPEN (",}"), no comma at all, an empty CLOSE ("{,") and a second comma
      // ("a,b,c"). For "[[,]]" the comma is at 2, which gives "[[" and "]]".
      if (comma == 0 || comma == std::string::npos || comma + 1 == argument.size() ||
          argument.find(',', comma + 1) != std::string::npos)
        return usage_error("invalid span marks '%s' (OPEN,CLOSE, such as {,})", optarg);
      spans = true;
      chosen.marked.open = argument.substr(0, comma);
      chosen.marked.close = argument.substr(comma + 1);
      break;
    }
    case keep_marks_option:
      chosen.marked.keep_marks = true;
      break;
    case markup_option:
      if (argument != "xml")
        return usage_error("unknown markup '%s' (xml; or --spans=OPEN,CLOSE)", optarg);
      xml = true;
      break;
    case skip_option:
      if (argument.empty())
        return usage_error("%s", "--skip needs an element's name");
      chosen.marked.skip.push_back(argument);
      break;
    case 'j': {
      char* end = nullptr;
      const unsigned long jobs = std::strtoul(optarg, &end, 10);
      // Refuses text without digits, and digits with something after them, such as "4x". "-1"
      // wraps round to a huge value and an overflow gives ULONG_MAX, so both fail the upper bound.
      // 0 is refused as well, since in the settings it means that the number is chosen
      // automatically.
      if (end == optarg || *end != '\0' || jobs < 1 || jobs > 256)
        return usage_error("invalid number of jobs '%s' (1 to 256)", optarg);
      chosen.jobs = static_cast<unsigned>(jobs);
      break;
    }
    case 'h':
      // Returns at once, so options after --help are not looked at. If the text cannot be written
      // the status is 2.
      return write_standard_output(usage_text) ? 0 : 2;
    case 'V':
      return write_standard_output(std::string("sylvert ") + sylvert::version() +
                                   "\nLicensed under the Apache License, Version 2.0.\n")
                 ? 0
                 : 2;
    case ':':
      return usage_error("option '%s' needs an argument", argv[optind - 1]);
    default:
      return usage_error("unknown option '%s'", argv[optind - 1]);
    }
  }
  // The combinations are tested here and not in the loop, because the options may come in either
  // order.
  if (chosen.unicode && chosen.utf16)
    return usage_error("%s", "--from=unicode writes romanised text: --to=utf16 does not apply");
  if (chosen.unicode && chosen.normalize != unicode_form::as_written)
    return usage_error("%s", "--from=unicode writes romanised text: --normalize does not apply");
  if (spans && xml)
    return usage_error("%s", "--spans and --markup=xml do not go together");
  if (chosen.marked.keep_marks && !spans)
    return usage_error("%s", "--keep-marks goes with --spans");
  if (!chosen.marked.skip.empty() && !xml)
    return usage_error("%s", "--skip goes with --markup=xml");
  // Either option makes the run a document run, and the two tests below depend on this flag.
  // Without either, kind is set to spans but document stays false.
  chosen.document = spans || xml;
  chosen.marked.kind = xml ? markup::xml : markup::spans;
  if (chosen.document && (chosen.unicode || chosen.letter_code))
    return usage_error("%s", "a document's stretches are romanised text: --from does not apply");
  if (chosen.document && (chosen.utf16 || chosen.crlf))
    return usage_error("%s", "a document keeps its encoding and line ends: --to=utf16 and "
                             "--crlf do not apply");
  // getopt_long moves the operands behind the options as it scans: "sylvert in.txt -o out" ends
  // with optind at 3 and in.txt there. Operands after "--" are found here too.
  for (int i = optind; i < argc; ++i)
    chosen.inputs.emplace_back(argv[i]);
  // After a return of -1 the list of inputs therefore holds at least one name.
  if (chosen.inputs.empty())
    chosen.inputs.emplace_back("-");
  return -1;
}

} // namespace sylvert::command
