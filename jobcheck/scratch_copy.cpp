#include "jobcheck/scratch_copy.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace {

// A fresh folder of a random name, so that checks running side by side never share one.
std::filesystem::path MakeFolder() {
  std::random_device random;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = temporary / ("fiscal-job-check-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
  throw std::runtime_error("cannot make a folder under " + temporary.string());
}

}  // namespace

ScratchCopies::~ScratchCopies() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::unique_ptr<TIniFile> ScratchCopies::Copy(const std::string& bytes) {
  if (folder_.empty()) folder_ = MakeFolder();
  const std::filesystem::path path = folder_ / ("COPY" + std::to_string(++copies_) + ".INI");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return std::make_unique<TIniFile>(path.string());
}
