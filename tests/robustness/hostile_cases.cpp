#include "tests/robustness/hostile_cases.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace sylvert::testing {

std::string text_mode(std::string_view bytes) {
  std::string text(bytes.substr(0, bytes.find('\x1A')));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      text[kept++] = text[i];
  text.resize(kept);
  return text;
}

// The programs write their diagnostics to the standard error stream itself. In the GNU C
// library stderr is an ordinary variable, so a memory stream can stand in for it.
std::string capture_errors(const std::function<void()>& body) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* const memory = open_memstream(&bytes, &size);
  if (memory == nullptr)
    throw std::runtime_error("cannot open a memory stream");
  std::fflush(stderr);
  std::FILE* const saved = stderr;
  stderr = memory;
  try {
    body();
  } catch (...) {
    stderr = saved;
    std::fclose(memory);
    std::free(bytes);
    throw;
  }
  stderr = saved;
  std::fclose(memory);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

} // namespace sylvert::testing
