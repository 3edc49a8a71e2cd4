#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/cp1250.h"
#include "tests/test_support.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The directory the process was started in, where libFuzzer reads inputs and writes what it finds.
fs::path& HomeDirectory() {
  static fs::path home;
  return home;
}

}  // namespace

void Check(bool holds, std::string_view invariant) {
  if (holds) return;
  std::cerr << "\n*** invariant broken: " << invariant << std::endl;
  std::error_code ignored;
  if (!HomeDirectory().empty()) fs::current_path(HomeDirectory(), ignored);
  std::abort();
}

ScratchWorkingDirectory::ScratchWorkingDirectory() {
  static const ScratchDir directory;  // removed at a normal exit (libFuzzer exits normally after its runs)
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

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(Cp1250Upper(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace fuzz
