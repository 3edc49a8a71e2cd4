#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/platform_error.h"

TextFile::~TextFile() { Discard(); }

void TextFile::Discard() noexcept { ReleaseFile(); }

void TextFile::Rewrite(const std::string& path) {
  ReleaseFile();
  path_ = path;
  if (IsLink(path)) Fail(FileReason::SymbolicLink);
  if (FileExists(path) && !IsRegularFile(path)) Fail(FileReason::NotRegular);
  if (const std::optional<FileReason> refusal = OpenFile(path)) Fail(*refusal, lastError_);
}

void TextFile::WriteLine(const std::string& text) {
  if (!IsOpen()) Fail(FileReason::NotOpen);
  line_.assign(text).append("\r\n");
  if (!WriteAll(line_)) Fail(FileReason::SystemError, LastError());
}

void TextFile::Close() {
  if (!IsOpen()) Fail(FileReason::NotOpen);
  if (!CloseFile()) Fail(FileReason::SystemError, LastError());
}

void TextFile::Fail(FileReason reason, unsigned long systemError) {
  // A failed file is given up: nothing more is written to it.
  ReleaseFile();
  throw FileError(path_, FileAction::Write, reason, systemError);
}
