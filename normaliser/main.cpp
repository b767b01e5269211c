// sylvert1: romanised Tibetan to letter-code text.
#include "common/program_entry.hpp"
#include "normaliser/normaliser_driver.hpp"

int main(int argc, char** argv) {
  return sylvert::common::run_program({"sylvert1", "w", &sylvert::normaliser::normalise_lines},
                                      argc, argv);
}
