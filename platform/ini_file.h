// INI files with the semantics of the Windows private-profile functions, as bytes (Windows-1250).
//
// Reading follows the platform's rules that ini_document.h states, on the file as it is on disk at each query;
// the parse is reused while the file's stamp is unchanged.
// Writing: a key is replaced in place by a line with the file's spelling of its name, or appended at the
// end of its section with the caller's; a missing section is appended at the end of the file; a missing
// file is created; every other byte is kept as it was. Lines written are terminated with CR LF. A file
// that is there but cannot be read is never written.
#ifndef PLATFORM_INI_FILE_H
#define PLATFORM_INI_FILE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_reader.h"

class TIniFile : public IniReader {
 public:
  // path is given as the run names it, e.g. ".\STATUS.INI"; it resolves against the working directory at each query.
  explicit TIniFile(std::string path);
  ~TIniFile() override;
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  // The path as given at construction.
  const std::string& FileName() const { return path_; }

  // The reads of IniReader, each on the file as it is now; a missing file reads as an empty one.
  std::string ReadValue(const std::string& section, const std::string& key, const std::string& def) const override;
  std::vector<std::string> ReadSectionNames() const override;
  std::vector<std::string> ReadKeyNames(const std::string& section) const override;
  void VisitKeys(const std::string& section, const KeyVisitor& visit) const override;

  // Writes key=value into the section; throws FileError when the file cannot be read or written.
  void WriteValue(const std::string& section, const std::string& key, const std::string& value);

  // Writes the integer as decimal text (with '-' when negative); throws FileError on failure.
  void WriteInteger(const std::string& section, const std::string& key, int value);

  // Removes the key's line from the section; nothing happens when it is missing or the file cannot be read or
  // written.
  void DeleteKey(const std::string& section, const std::string& key);

  // Makes the writes and deletions made through the file while it lives reach the disk together: they edit
  // a copy, and Commit replaces the file once (throws FileError). Without Commit nothing is written. Reads
  // made meanwhile see the file on disk. One Update at a time per file. Commit throws FileError, and writes
  // nothing, when the file could not be read as the Update began.
  class Update {
   public:
    explicit Update(TIniFile& file);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;
    void Commit();

   private:
    TIniFile& file_;
  };

 private:
  struct Parsed;
  // The file's bytes; nothing when it is there but cannot be read. stamp becomes nothing when it is gone.
  std::optional<std::string> ReadText(std::optional<FileStamp>& stamp) const;
  const Parsed& Current() const;  // the parse of the file as it is now on disk
  const Parsed& ReadForEdit();    // as Current(), but compares the bytes too: an edit must not start from a stale parse
  void Store(std::string contents);
  [[noreturn]] void ThrowUnreadable() const;
  // Applies an edit (the new text, or nothing when it changes nothing) to the pending update or to the file.
  template <class EditFn>
  void Edit(EditFn edit);

  std::string path_;       // as given
  std::string localPath_;  // the platform's path
  mutable std::unique_ptr<Parsed> cache_;
  std::unique_ptr<Parsed> pending_;  // the edited copy while an Update is open
};

#endif  // PLATFORM_INI_FILE_H
