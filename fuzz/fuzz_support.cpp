#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/cp1250.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The directory the process was started in, where libFuzzer reads inputs and writes what it finds.
fs::path& HomeDirectory() {
  static fs::path home;
  return home;
}

// The scratch directory of the process, removed at a normal exit (libFuzzer exits normally after its runs).
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    do {
      path_ = fs::temp_directory_path() / ("fiscal-fuzz-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

void Check(bool holds, std::string_view invariant) {
  if (holds) return;
  std::cerr << "\n*** invariant broken: " << invariant << std::endl;
  std::error_code ignored;
  if (!HomeDirectory().empty()) fs::current_path(HomeDirectory(), ignored);
  std::abort();
}

ScratchWorkingDirectory::ScratchWorkingDirectory() {
  static const ScratchDirectory directory;
  HomeDirectory() = fs::current_path();
  fs::current_path(directory.Path());
}

ScratchWorkingDirectory::~ScratchWorkingDirectory() {
  std::error_code ignored;
  fs::current_path(HomeDirectory(), ignored);
  HomeDirectory().clear();
}

void ClearWorkingDirectory() {
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) fs::remove_all(entry.path());
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(Cp1250Upper(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace fuzz
