// SPDX-License-Identifier: Apache-2.0
#include "python/parts_decoding.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>

namespace sylvert::python {

namespace {

constexpr unsigned most_threads = 8; // as the conversion in parts takes

// One character of UTF-8: a well-formed sequence (no overlong form, no surrogate, none
// past U+10FFFF), or one byte that begins none, as "surrogateescape" gives it. Python's
// decoder escapes each byte of the ill-formed stretch it finds, and every byte of that
// stretch after its first is one (0x80 to 0xBF) that begins nothing: reading byte by byte
// escapes the same bytes ("\xE0\x80" is U+DCE0 U+DC80, "\xE0\xBD\x80" U+0F40).
struct character {
  char32_t code;
  unsigned length;
};

character character_at(const unsigned char* p, std::size_t left) {
  const unsigned lead = p[0];
  const auto follows = [&](std::size_t i, unsigned low, unsigned high) {
    return i < left && p[i] >= low && p[i] <= high;
  };
  if (lead < 0x80)
    return {lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF && follows(1, 0x80, 0xBF))
    return {(lead & 0x1Fu) << 6 | (p[1] & 0x3Fu), 2};
  if (lead >= 0xE0 && lead <= 0xEF &&
      follows(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && follows(2, 0x80, 0xBF))
    return {(lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu), 3};
  if (lead >= 0xF0 && lead <= 0xF4 &&
      follows(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
      follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF))
    return {(lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu), 4};
  return {0xDC00 + lead, 1};
}

// Each character of bytes given to take, in order. ASCII and the three bytes of U+0800 to
// U+0FFF (Tibetan) are read here, where they are all but every character, the rest by
// character_at (100 MB of real text, to_unicode: 0.26 s with character_at alone, 0.18 s).
template <typename function> void each_character(std::string_view bytes, function&& take) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  for (std::size_t at = 0; at < size;) {
    const unsigned lead = p[at];
    if (lead < 0x80) {
      take(char32_t{lead});
      ++at;
    } else if (lead == 0xE0 && size - at >= 3 && (p[at + 1] & 0xE0u) == 0xA0 &&
               (p[at + 2] & 0xC0u) == 0x80) {
      take(char32_t{(p[at + 1] & 0x3Fu) << 6 | (p[at + 2] & 0x3Fu)});
      at += 3;
    } else {
      const character c = character_at(p + at, size - at);
      take(c.code);
      at += c.length;
    }
  }
}

// What a part decodes to: its characters and the largest of them.
struct tally {
  std::size_t characters = 0;
  char32_t widest = 0;
};

tally tally_of(std::string_view bytes) {
  tally made;
  each_character(bytes, [&](char32_t c) {
    ++made.characters;
    made.widest = std::max(made.widest, c);
  });
  return made;
}

template <typename unit> void decode(std::string_view bytes, unit* to) {
  each_character(bytes, [&](char32_t c) { *to++ = static_cast<unit>(c); });
}

// job(i) for each i below count, on up to most_threads threads, this one among them; a
// thread that cannot be started leaves its share to the others.
void spread(std::size_t count, const std::function<void(std::size_t)>& job) {
  const std::size_t threads = std::min<std::size_t>(
      std::clamp(std::thread::hardware_concurrency(), 1u, most_threads), count);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;)
      job(i);
  };
  std::vector<std::thread> crew;
  try {
    while (crew.size() + 1 < threads)
      crew.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& thread : crew)
    thread.join();
}

} // namespace

py::str decoded_parts(const std::vector<std::string>& parts) {
  std::vector<tally> tallies(parts.size());
  {
    const py::gil_scoped_release unlocked;
    spread(parts.size(), [&](std::size_t i) { tallies[i] = tally_of(parts[i]); });
  }
  std::vector<std::size_t> starts(parts.size());
  std::size_t characters = 0;
  char32_t widest = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    starts[i] = characters;
    characters += tallies[i].characters;
    widest = std::max(widest, tallies[i].widest);
  }
  PyObject* made = PyUnicode_New(static_cast<Py_ssize_t>(characters), static_cast<Py_UCS4>(widest));
  if (made == nullptr)
    throw py::error_already_set();
  py::str text = py::reinterpret_steal<py::str>(made);
  // A new str that no one else holds yet: its characters are written without the GIL.
  const int kind = PyUnicode_KIND(made);
  void* const data = PyUnicode_DATA(made);
  {
    const py::gil_scoped_release unlocked;
    spread(parts.size(), [&](std::size_t i) {
      if (kind == PyUnicode_1BYTE_KIND)
        decode(parts[i], static_cast<Py_UCS1*>(data) + starts[i]);
      else if (kind == PyUnicode_2BYTE_KIND)
        decode(parts[i], static_cast<Py_UCS2*>(data) + starts[i]);
      else
        decode(parts[i], static_cast<Py_UCS4*>(data) + starts[i]);
    });
  }
  return text;
}

} // namespace sylvert::python
