#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/platform_error.h"

TextFile::~TextFile() { Discard(); }

void TextFile::Discard() noexcept { ReleaseFile(); }

void TextFile::Rewrite(const std::string& path) {
  ReleaseFile();
  path_ = path;
  if (IsLink(path)) Fail("a symbolic link");
  if (FileExists(path) && !IsRegularFile(path)) Fail("not a regular file");
  if (const std::optional<std::string> refusal = OpenFile(path)) Fail(*refusal);
}

void TextFile::WriteLine(const std::string& text) {
  if (!IsOpen()) Fail("the file is not open");
  line_.assign(text).append("\r\n");
  if (!WriteAll(line_)) Fail(LastFailure());
}

void TextFile::Close() {
  if (!IsOpen()) Fail("the file is not open");
  if (!CloseFile()) Fail(LastFailure());
}

void TextFile::Fail(const std::string& reason) {
  // A failed file is given up: nothing more is written to it.
  ReleaseFile();
  throw FileError(path_, "Cannot write " + path_ + ": " + reason);
}
