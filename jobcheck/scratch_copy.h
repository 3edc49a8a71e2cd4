// Altered copies of a job file in a folder of their own, so that the driver's INI reader can say what it makes
// of them (what a key later in the file holds, what a byte-order mark hides, where a NUL byte stands).
#ifndef JOBCHECK_SCRATCH_COPY_H
#define JOBCHECK_SCRATCH_COPY_H

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ini_file.h"

class ScratchCopies {
 public:
  ScratchCopies() = default;
  ~ScratchCopies();  // removes the folder with every copy
  ScratchCopies(const ScratchCopies&) = delete;
  ScratchCopies& operator=(const ScratchCopies&) = delete;

  // A new copy holding the bytes, read (and written) through the INI reader; the folder is made under the
  // system's temporary folder at the first copy. Throws std::filesystem::filesystem_error or std::runtime_error
  // when it cannot be written.
  std::unique_ptr<TIniFile> Copy(const std::string& bytes);

 private:
  std::filesystem::path folder_;  // empty until the first copy
  int copies_ = 0;
};

#endif  // JOBCHECK_SCRATCH_COPY_H
