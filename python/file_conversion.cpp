// SPDX-License-Identifier: Apache-2.0
// The text goes through in chunks: a chunk is read, converted with the GIL released,
// and its output written, so that memory stays bounded and other Python threads run.
// Files named by a path are read and written here without the GIL; a Python file object
// is called with it.
#include "python/file_conversion.hpp"

#include "common/file_identity.hpp"

#include "python/python_values.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace sylvert::python {

namespace {

constexpr std::size_t chunk_size = std::size_t{256} << 10;

// The OSError of the system's reason, with the file's name: FileNotFoundError for a
// missing file ("[Errno 2] No such file or directory: 'text.txt'"), and so on.
[[noreturn]] void raise_os_error(int error, const py::object& name) {
  errno = error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
  throw py::error_already_set();
}

bool is_path(const py::handle& object) {
  return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr()) ||
         PyObject_HasAttrString(object.ptr(), "__fspath__");
}

// A path, or a file object with the method that reads or writes it.
void check_endpoint(const py::handle& given, const char* role, const char* method) {
  if (!is_path(given) && !py::hasattr(given, method))
    raise_argument_type("convert_file", role, "a path or a binary file object", given);
}

// The file's name as the system takes it (os.fsencode of os.fspath).
std::string encoded_path(const py::handle& path) {
  PyObject* bytes = nullptr;
  if (PyUnicode_FSConverter(path.ptr(), &bytes) == 0)
    throw py::error_already_set();
  const auto owned = py::reinterpret_steal<py::bytes>(bytes);
  return owned;
}

// The regular file behind a file object's descriptor (os.fstat of its fileno()), if it
// has one; an object without a descriptor (io.BytesIO raises UnsupportedOperation) has
// none.
std::optional<struct stat> object_identity(const py::object& object) {
  if (!py::hasattr(object, "fileno"))
    return std::nullopt;
  const int descriptor = PyObject_AsFileDescriptor(object.ptr());
  if (descriptor < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception))
      throw py::error_already_set(); // KeyboardInterrupt and the like
    PyErr_Clear();
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return status;
}

// A file named by a path, or a Python binary file object.
class endpoint {
public:
  // A path is opened with mode; unless it names the regular file that other reads or
  // writes, by a path or a file object (the destination would be emptied or written
  // before the source is read), which raises ValueError before anything is opened.
  endpoint(const py::handle& given, const char* role, const char* method, const char* mode,
           const endpoint* other = nullptr) {
    if (is_path(given)) {
      name_ = py::reinterpret_steal<py::object>(PyOS_FSPath(given.ptr()));
      if (!name_)
        throw py::error_already_set();
      const std::string path = encoded_path(name_);
      if (other != nullptr && other->identity_) {
        struct stat named {};
        if (stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
            common::same_file(named, *other->identity_))
          raise_same_file(name_);
      }
      int error = 0;
      {
        const py::gil_scoped_release unlocked;
        file_ = std::fopen(path.c_str(), mode);
        error = errno;
      }
      if (file_ == nullptr)
        raise_os_error(error, name_);
      struct stat status {};
      if (fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode))
        identity_ = status;
    } else {
      check_endpoint(given, role, method);
      object_ = py::reinterpret_borrow<py::object>(given);
      identity_ = object_identity(object_);
      if (other != nullptr && identity_ && other->identity_ &&
          common::same_file(*identity_, *other->identity_))
        raise_same_file(py::getattr(object_, "name", py::repr(object_)));
    }
  }
  endpoint(const endpoint&) = delete;
  endpoint& operator=(const endpoint&) = delete;
  ~endpoint() {
    if (file_ != nullptr)
      std::fclose(file_);
  }

protected:
  std::FILE* file_ = nullptr;
  py::object name_;   // the path, for the messages
  py::object object_; // the file object

private:
  // The message of the command: "text.txt: input file is output file".
  [[noreturn]] static void raise_same_file(const py::object& name) {
    throw py::value_error(py::str(name).cast<std::string>() + ": input file is output file");
  }

  std::optional<struct stat> identity_; // the regular file read or written, if known
};

class text_source : public endpoint {
public:
  explicit text_source(const py::handle& given) : endpoint(given, "source", "read", "rb") {}

  // Up to capacity bytes into buffer; 0 at the end.
  std::size_t read(char* buffer, std::size_t capacity) {
    if (file_ == nullptr)
      return read_object(buffer, capacity);
    std::size_t got = 0;
    int error = 0;
    {
      const py::gil_scoped_release unlocked;
      got = std::fread(buffer, 1, capacity, file_);
      if (got < capacity && std::ferror(file_))
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0)
      raise_os_error(error, name_);
    return got;
  }

private:
  std::size_t read_object(char* buffer, std::size_t capacity) {
    const py::object chunk = object_.attr("read")(capacity);
    Py_buffer view;
    if (PyObject_GetBuffer(chunk.ptr(), &view, PyBUF_SIMPLE) != 0) {
      PyErr_Clear();
      throw py::type_error(std::string("source.read() must give bytes (a file opened in binary "
                                       "mode), not ") +
                           Py_TYPE(chunk.ptr())->tp_name);
    }
    const auto got = static_cast<std::size_t>(view.len);
    if (got <= capacity)
      std::memcpy(buffer, view.buf, got);
    PyBuffer_Release(&view);
    if (got > capacity)
      throw py::value_error("source.read(" + std::to_string(capacity) + ") gave " +
                            std::to_string(got) + " bytes");
    return got;
  }
};

class byte_destination : public endpoint {
public:
  byte_destination(const py::handle& given, const text_source& source)
      : endpoint(given, "destination", "write", "wb", &source) {}

  void write(std::string_view bytes) {
    if (bytes.empty())
      return;
    if (file_ == nullptr)
      return write_object(bytes);
    int error = 0;
    {
      const py::gil_scoped_release unlocked;
      if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0)
      raise_os_error(error, name_);
  }

  // Writes what is buffered and closes a file named by a path; a file object is left
  // open, as the caller gave it.
  void close() {
    if (file_ == nullptr)
      return;
    int error = 0;
    {
      const py::gil_scoped_release unlocked;
      if (std::fflush(file_) != 0)
        error = errno;
      if (std::fclose(file_) != 0 && error == 0)
        error = errno;
      file_ = nullptr;
    }
    if (error != 0)
      raise_os_error(error, name_);
  }

private:
  // As io.RawIOBase.write: the count of bytes taken, the rest given again. None, what a
  // writer returns that says nothing (a plain method that appends to a list), has always
  // meant all taken, and callers rely on it.
  void write_object(std::string_view bytes) {
    while (!bytes.empty()) {
      const py::object taken = object_.attr("write")(py::bytes(bytes.data(), bytes.size()));
      if (taken.is_none())
        return;
      if (!PyIndex_Check(taken.ptr()))
        throw py::type_error(std::string("destination.write() must return the number of bytes "
                                         "it took (an int, or None), not ") +
                             Py_TYPE(taken.ptr())->tp_name);
      const Py_ssize_t count = PyNumber_AsSsize_t(taken.ptr(), nullptr);
      if (count == -1 && PyErr_Occurred())
        throw py::error_already_set();
      if (count <= 0 || static_cast<std::size_t>(count) > bytes.size())
        throw py::value_error("destination.write() took " + std::to_string(count) + " of " +
                              std::to_string(bytes.size()) + " bytes");
      bytes.remove_prefix(static_cast<std::size_t>(count));
      written_ += count;
    }
  }

  Py_ssize_t written_ = 0; // by a file object, in all
};

} // namespace

py::object convert_file(const py::handle& source, const py::handle& destination,
                        const py::handle& direction, const py::handle& encoding,
                        const py::handle& ewts, const py::handle& reports,
                        const py::handle& normalize, const py::handle& on_diagnostic) {
  // The types of all arguments in their order, then their values, then the files.
  check_endpoint(source, "source", "read");
  check_endpoint(destination, "destination", "write");
  const std::string direction_name = str_argument(direction, "convert_file", "direction");
  const std::string encoding_name = str_argument(encoding, "convert_file", "encoding");
  const bool ewts_on = bool_argument(ewts, "convert_file", "ewts");
  const std::string reports_name = str_argument(reports, "convert_file", "reports");
  const unicode_form form = unicode_form_named(normalize, "convert_file");
  const bool streamed = !on_diagnostic.is_none();
  if (streamed && PyCallable_Check(on_diagnostic.ptr()) == 0)
    raise_argument_type("convert_file", "on_diagnostic", "callable or None", on_diagnostic);
  const python::direction way = direction_named(direction_name);
  options chosen;
  chosen.format = output_format_named(encoding_name);
  chosen.reports = report_mode_named(reports_name);
  chosen.ewts = ewts_on;
  chosen.normalize = form;
  chosen.threads = 2; // the normaliser a block ahead, on a thread of its own
  if (way == direction::to_romanised && chosen.format != output_format::utf8_lf)
    throw py::value_error("direction='to_romanised' writes romanised text: encoding='" +
                          encoding_name + "' does not apply");
  if (way == direction::to_romanised && form != unicode_form::as_written)
    throw py::value_error("direction='to_romanised' writes romanised text: normalize does not "
                          "apply");

  // The source first: a missing one leaves the destination as it was.
  text_source in(source);
  byte_destination out(destination, in);

  std::string made;
  std::vector<diagnostic_record> diagnostics_made;
  py::list list;
  const output_sink output = [&](std::string_view bytes) { made.append(bytes); };
  const diagnostic_sink diagnostics = [&](const diagnostic& d) {
    diagnostics_made.push_back({d.kind, d.line, d.column, d.length, std::string(d.message)});
  };
  std::unique_ptr<conversion> convert;
  if (way == direction::to_romanised)
    convert = std::make_unique<reverse_stage>(output, diagnostics, chosen);
  else
    convert = std::make_unique<pipeline>(output, diagnostics, chosen);
  std::vector<char> buffer(chunk_size);
  for (bool ended = false; !ended;) {
    const std::size_t got = in.read(buffer.data(), buffer.size());
    ended = got == 0;
    {
      const py::gil_scoped_release unlocked;
      if (ended)
        convert->finish();
      else
        convert->feed({buffer.data(), got});
    }
    out.write(made);
    made.clear();
    // The chunk's reports, each made a Diagnostic now, so that the C++ records of no
    // more than a chunk are held at once.
    for (std::size_t i = 0; i < diagnostics_made.size(); ++i) {
      if (i % signal_check_interval == signal_check_interval - 1)
        check_signals();
      py::object made_diagnostic = diagnostic_of(diagnostics_made[i]);
      if (streamed)
        on_diagnostic(made_diagnostic);
      else
        list.append(std::move(made_diagnostic));
    }
    diagnostics_made.clear();
    check_signals(); // Ctrl-C stops a long conversion
  }
  out.close();
  if (streamed)
    return py::none();
  return list;
}

} // namespace sylvert::python
