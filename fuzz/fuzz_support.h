// What the fuzz targets share beyond the tests' helpers (whole files and scratch directories, in
// tests/test_support.h): stopping on a broken invariant, a scratch working directory kept for the whole process,
// and reading an input piece by piece.
#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Ends the process with the invariant's description when it does not hold, so that libFuzzer keeps the input
// (in the working directory it was started in).
void Check(bool holds, std::string_view invariant);

// Makes the process's scratch directory (a fresh one under the temporary directory, removed at a normal exit)
// the working directory while it lives; libFuzzer reads its inputs by relative paths, so the one before comes
// back at the end of each input.
class ScratchWorkingDirectory {
 public:
  ScratchWorkingDirectory();
  ~ScratchWorkingDirectory();
  ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
  ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;
};

// Removes everything in the working directory.
void ClearWorkingDirectory();

// The text with every byte upper-cased as Windows-1250 does: what "letter case ignored" folds together.
std::string Folded(std::string_view text);

// The input as text.
inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Hands out an input byte by byte; an exhausted input gives zeros.
class ByteReader {
 public:
  explicit ByteReader(std::string_view input) : input_(input) {}
  bool Empty() const { return pos_ >= input_.size(); }
  std::uint8_t Byte() { return Empty() ? 0 : static_cast<std::uint8_t>(input_[pos_++]); }
  // The next count bytes, or as many as are left.
  std::string_view Take(std::size_t count) {
    const std::string_view piece = input_.substr(pos_, count);
    pos_ += piece.size();
    return piece;
  }

 private:
  std::string_view input_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz

#endif  // FUZZ_FUZZ_SUPPORT_H
