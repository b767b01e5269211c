// SPDX-License-Identifier: Apache-2.0
// pipeline_file INPUT OUTPUT: romanised Tibetan to UTF-16LE Tibetan in one pass, with
// sylvert::pipeline on two threads, for bench/run to time against
//
//     sylvert1 INPUT stdout: | sylvert3 stdin: OUTPUT
//
// whose output bytes it writes. The input is read with fread straight into the pipeline's
// buffer, the output written with fwrite, the reports printed on the error stream as they
// come (for a text without capitals to lower, the two programs' error streams one after
// the other). Exit status 1 for a wrong command line, a file that cannot be opened, a read
// error or a write error.
#include <sylvert/sylvert.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pipeline_file INPUT OUTPUT\n", stderr);
    return 1;
  }
  std::FILE* input = std::fopen(argv[1], "rb");
  if (input == nullptr) {
    std::fprintf(stderr, "pipeline_file can't open %s\n", argv[1]);
    return 1;
  }
  std::FILE* output = std::fopen(argv[2], "wb");
  if (output == nullptr) {
    std::fprintf(stderr, "pipeline_file can't open %s\n", argv[2]);
    return 1;
  }
  // Reports can be many, one per misspelt syllable: as in the programs, the error stream
  // is buffered so that they cost no system call each.
  static char error_buffer[1 << 16];
  std::setvbuf(stderr, error_buffer, _IOFBF, sizeof error_buffer);

  bool write_failed = false;
  sylvert::pipeline convert(
      [&](std::string_view bytes) {
        if (!write_failed && std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size())
          write_failed = true;
      },
      // Each report in the frame that the two programs give it, so that the error
      // streams can be compared byte for byte.
      [](const sylvert::diagnostic& report) {
        const sylvert::report_frame frame = sylvert::frame_of(report.kind);
        for (const std::string_view part : {frame.before, report.message, frame.after})
          std::fwrite(part.data(), 1, part.size(), stderr);
      },
      // The normaliser stage on a thread of its own: the two stages then overlap as the
      // two programs do in a pipe, without the pipe.
      {sylvert::output_format::utf16le, sylvert::report_mode::inline_, 2});
  // fread gives fewer bytes than asked only at the end of the file or on an error; the
  // pipeline reads until a call returns 0.
  bool ended = false;
  convert.read_from([&](char* buffer, std::size_t capacity) -> std::size_t {
    if (ended)
      return 0;
    const std::size_t got = std::fread(buffer, 1, capacity, input);
    ended = got < capacity;
    return got;
  });
  convert.finish();

  int status = 0;
  if (std::ferror(input) != 0) {
    std::fprintf(stderr, "pipeline_file can't read %s\n", argv[1]);
    status = 1;
  }
  std::fclose(input);
  if (std::fclose(output) != 0 || write_failed) {
    std::fprintf(stderr, "pipeline_file can't write %s\n", argv[2]);
    status = 1;
  }
  std::fflush(stderr);
  return status;
}
