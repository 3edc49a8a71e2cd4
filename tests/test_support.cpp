/*
 * Gives the tests byte-exact file access, text helpers and temporary directories that live as long
 * as their objects. File names are held as UTF-8 strings and become filesystem paths only at each
 * call. The scratch classes do their work in constructors and undo it in destructors, where errors
 * are dropped.
 */
#include "tests/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/cp1250.h"
#include "platform/user_language.h"
#include "platform/utf8_path.h"

namespace {

// The tests expect the programs' English, whatever the language of the person who runs them: every program they
// start inherits this (a test of the Polish texts sets it for its own programs).
const EnvironmentVariable kEnglish(kLanguageVariable, "en");

}  // namespace

std::string W(const char* utf8) { return Cp1250FromUtf8(utf8); }

// Pads on the left and never cuts: 123 at width 6 gives "000123", while 1234 at width 3 stays
// "1234".
std::string ZeroPadded(long long number, std::size_t width) {
  const std::string digits = std::to_string(number);
  return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// A file that cannot be opened gives nullopt, an empty one an empty string. Binary mode keeps CR
// LF as it stands on Windows.
std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

ScratchDir::ScratchDir() {
  static std::mt19937_64 random{std::random_device()()};
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = temporary / ("fiscal-test-" + std::to_string(random()));
    // False means the name already exists, so another is drawn; a directory found there is never
    // adopted, since the destructor deletes everything in it.
    if (std::filesystem::create_directory(candidate)) {
      path_ = Utf8FromPath(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(PathFromUtf8(path_), ignored);
}

ScratchWorkingDir::ScratchWorkingDir() : previous_(Utf8FromPath(std::filesystem::current_path())) {
  std::filesystem::current_path(PathFromUtf8(Path()));
}

// Steps back out before the scratch directory is removed, as Windows refuses to delete a process's
// current directory.
ScratchWorkingDir::~ScratchWorkingDir() {
  std::error_code ignored;
  std::filesystem::current_path(PathFromUtf8(previous_), ignored);
}
