#include "platform/ini_file.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/ini_document.h"
#include "platform/platform_error.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// Errors name the file as the run knows it, without the ".\" of the working directory.
std::string DisplayNameOf(const std::string& path) {
  const bool inWorkingDirectory = path.size() > 2 && path[0] == '.' && (path[1] == '\\' || path[1] == '/');
  return inWorkingDirectory ? path.substr(2) : path;
}

std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + value.size() + 3);
  return line.append(key).append("=").append(value).append(kLineEnd);
}

std::string Spliced(const std::string& text, size_t from, size_t to, std::string_view insert) {
  std::string result;
  result.reserve(text.size() - (to - from) + insert.size());
  result.append(text, 0, from).append(insert).append(text, to, std::string::npos);
  return result;
}

// What ends the text's unterminated last line before anything is appended.
std::string EndOfLastLine(const std::string& text) {
  const bool terminated = text.empty() || text.back() == '\n' || text.back() == '\r';
  return terminated ? "" : kLineEnd;
}

// A replaced key keeps its line's spelling of the name; a new key and a new section take the caller's.
std::string WithValue(const IniDocument& document, const std::string& section, const std::string& key,
                      const std::string& value) {
  const std::string& text = document.Text();
  if (const std::optional<IniDocument::KeyPlace> existing = document.KeyLine(section, key)) {
    return Spliced(text, existing->Begin, existing->Next, KeyLine(existing->Name, value));
  }
  if (const std::optional<IniDocument::SectionEnd> end = document.EndOfSection(section)) {
    return Spliced(text, end->At, end->At, (end->LineEnded ? "" : kLineEnd) + KeyLine(key, value));
  }
  return Spliced(text, text.size(), text.size(),
                 EndOfLastLine(text) + "[" + section + "]" + kLineEnd + KeyLine(key, value));
}

std::optional<std::string> WithoutKey(const IniDocument& document, const std::string& section, const std::string& key) {
  const std::optional<IniDocument::KeyPlace> found = document.KeyLine(section, key);
  if (!found) return std::nullopt;
  return Spliced(document.Text(), found->Begin, found->Next, "");
}

}  // namespace

struct TIniFile::Parsed {
  Parsed(std::optional<FileStamp> stampOnDisk, bool canRead, std::string text)
      : stamp(stampOnDisk), readable(canRead), document(std::move(text)) {}
  std::optional<FileStamp> stamp;  // nothing when the file is missing
  bool readable;                   // false: the file is there but its bytes could not be read, so it reads as empty
  IniDocument document;
};

TIniFile::TIniFile(std::string path) : path_(std::move(path)), localPath_(LocalPath(path_)) {}

TIniFile::~TIniFile() = default;

std::optional<std::string> TIniFile::ReadText(std::optional<FileStamp>& stamp) const {
  if (!stamp) return std::string();
  std::optional<std::string> text = ReadWholeFile(localPath_);
  if (text) return text;
  stamp = StampOf(localPath_);  // gone meanwhile: then it is a missing file rather than an unreadable one
  return stamp ? std::nullopt : std::optional<std::string>(std::string());
}

// A file that could not be read is tried again: what kept it from being read (another program holding it) may
// go without changing its stamp.
const TIniFile::Parsed& TIniFile::Current() const {
  std::optional<FileStamp> stamp = StampOf(localPath_);
  if (!cache_ || cache_->stamp != stamp || !cache_->readable) {
    std::optional<std::string> text = ReadText(stamp);
    const bool readable = text.has_value();
    cache_ = std::make_unique<Parsed>(stamp, readable, std::move(text).value_or(""));
  }
  return *cache_;
}

const TIniFile::Parsed& TIniFile::ReadForEdit() {
  std::optional<FileStamp> stamp = StampOf(localPath_);
  std::optional<std::string> text = ReadText(stamp);
  const bool readable = text.has_value();
  const bool cached = cache_ && cache_->stamp == stamp && cache_->readable == readable &&
                      (!readable || cache_->document.Text() == *text);
  if (!cached) cache_ = std::make_unique<Parsed>(stamp, readable, std::move(text).value_or(""));
  return *cache_;
}

void TIniFile::Store(std::string contents) {
  cache_.reset();  // whatever happens below, the old parse no longer describes the file
  WriteWholeFile(localPath_, contents, DisplayNameOf(path_));
  cache_ = std::make_unique<Parsed>(StampOf(localPath_), true, std::move(contents));
}

void TIniFile::ThrowUnreadable() const {
  const std::string name = DisplayNameOf(path_);
  throw FileError(name, FileAction::Write, FileReason::Unreadable);
}

std::string TIniFile::ReadValue(const std::string& section, const std::string& key, const std::string& def) const {
  return Current().document.ReadValue(section, key, def);
}

std::vector<std::string> TIniFile::ReadSectionNames() const { return Current().document.ReadSectionNames(); }

std::vector<std::string> TIniFile::ReadKeyNames(const std::string& section) const {
  return Current().document.ReadKeyNames(section);
}

void TIniFile::VisitKeys(const std::string& section, const KeyVisitor& visit) const {
  Current().document.VisitKeys(section, visit);
}

// A file that is there but could not be read is never edited: its edit would start from nothing and lose it.
template <class EditFn>
void TIniFile::Edit(EditFn edit) {
  const Parsed& base = pending_ ? *pending_ : ReadForEdit();
  if (!base.readable) ThrowUnreadable();
  std::optional<std::string> text = edit(base.document);
  if (!text) return;
  if (pending_) {
    pending_ = std::make_unique<Parsed>(pending_->stamp, true, std::move(*text));
  } else {
    Store(std::move(*text));
  }
}

void TIniFile::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
  Edit([&](const IniDocument& document) { return std::optional(WithValue(document, section, key, value)); });
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteValue(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  try {
    Edit([&](const IniDocument& document) { return WithoutKey(document, section, key); });
  } catch (const FileError&) {
    // A key that cannot be removed is left for the next run; callers do not act on it.
  }
}

TIniFile::Update::Update(TIniFile& file) : file_(file) {
  const Parsed& current = file_.ReadForEdit();
  file_.pending_ = std::make_unique<Parsed>(current.stamp, current.readable, current.document.Text());
}

TIniFile::Update::~Update() { file_.pending_.reset(); }

void TIniFile::Update::Commit() {
  if (!file_.pending_) return;
  std::unique_ptr<Parsed> edited = std::move(file_.pending_);
  if (!edited->readable) file_.ThrowUnreadable();
  file_.Store(edited->document.Text());
}
