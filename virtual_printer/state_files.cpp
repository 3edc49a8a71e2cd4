#include "virtual_printer/state_files.h"

#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/utf8_path.h"

namespace virtual_printer {

void ReplaceStateFile(const std::filesystem::path& path, const std::string& contents) {
  const std::string name = Utf8FromPath(path.filename());
  // The replacement is renamed over the name, which never follows a link; this keeps a link or a FIFO from
  // being looked into on the way.
  if (const std::optional<std::string> problem = StateFileProblem(path)) throw FileError(name, *problem);
  WriteWholeFile(Utf8FromPath(path), contents, name);
}

}  // namespace virtual_printer
