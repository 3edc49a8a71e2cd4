#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/platform_error.h"

TextFile::~TextFile() { Discard(); }

void TextFile::Discard() noexcept {
  ReleaseFile();
  buffer_.clear();
}

void TextFile::Rewrite(const std::string& path) {
  ReleaseFile();
  path_ = path;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  if (FileExists(path) && !IsRegularFile(path)) Fail("not a regular file");
  if (!OpenFile(path)) Fail(LastFailure());
}

void TextFile::WriteLine(const std::string& text) {
  if (!IsOpen()) Fail("the file is not open");
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::Close() {
  if (!IsOpen()) Fail("the file is not open");
  Flush();
  if (!CloseFile()) Fail(LastFailure());
}

void TextFile::Flush() {
  if (!WriteAll(buffer_)) Fail(LastFailure());
  buffer_.clear();
}

void TextFile::Fail(const std::string& reason) {
  // A failed file is given up: nothing more is written to it, not even at destruction.
  ReleaseFile();
  buffer_.clear();
  throw FileError(path_, "Cannot write " + path_ + ": " + reason);
}
