// sylvert3: letter-code text to UTF-16LE Tibetan.
#include "common/program_entry.hpp"
#include "converter/converter_driver.hpp"

int main(int argc, char** argv) {
  return sylvert::common::run_program({"sylvert3", "wb", &sylvert::converter::convert_lines}, argc,
                                      argv);
}
