// File functions of the platform that the run needs, on paths relative to the working directory. A path is UTF-8 on
// Windows (the functions call the system's wide functions, so that any name works whatever the ANSI code page) and
// the bytes as they are on POSIX; NativeFileName makes one of a name in the ANSI code page.
#ifndef PLATFORM_FILE_SYSTEM_H
#define PLATFORM_FILE_SYSTEM_H

#include <cstdint>
#include <optional>
#include <string>

// Identity of a file's contents on disk: equal stamps mean the file was not changed in between.
struct FileStamp {
  std::uint64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::int64_t ChangedNs = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileStamp&) const = default;
};

// True when the path names an existing directory (a plain file of that name does not count).
bool DirectoryExists(const std::string& path);

// Creates one directory level; true on success.
bool CreateDir(const std::string& path);

// True when a file or directory of that name exists.
bool FileExists(const std::string& path);

// True when the path names a regular file (not a directory, pipe or device); looked at without opening it.
bool IsRegularFile(const std::string& path);

// True when the path itself is a symbolic link (on Windows any reparse point), looked at without following it.
bool IsLink(const std::string& path);

// Deletes a file; true on success.
bool RemoveFile(const std::string& path);

// Renames (moves) a file within the file system; true on success.
bool RenameFile(const std::string& from, const std::string& to);

// The stamp of a readable regular file, or nothing when there is none.
std::optional<FileStamp> StampOf(const std::string& path);

// When a regular file was last written, plus later seconds, in the machine's local time as "YYYY-MM-DD HH:MM:SS",
// for people; nothing when there is no such file.
std::optional<std::string> LocalModificationTime(const std::string& path, std::int64_t later = 0);

// The whole contents of a regular file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the contents of a file, creating it when missing, so that a crash at any instant leaves either the old
// or the new contents: a temporary file beside it is written, flushed to disk and renamed over it, and the rename
// is flushed to disk too. An existing file must be a regular file (not a link) that can be opened for writing in
// place. Throws FileError naming displayName on failure: before the rename the file is then as it was; after it
// (the rename could not be made durable) it holds the new contents.
void WriteWholeFile(const std::string& path, const std::string& contents, const std::string& displayName);

// The platform's path of a file of the working directory given as ".\NAME" (backslashes become separators).
std::string LocalPath(const std::string& windowsPath);

// The path, as these functions take it, of a name in the bytes of the system's ANSI code page (Windows-1250 on a
// Polish Windows), so that it names the file that the system's ANSI functions (MoveFileA …) name: converted from that
// code page to UTF-8 on Windows; the bytes as they are on POSIX.
std::string NativeFileName(const std::string& ansiBytes);

// Makes the directory the process's working directory. Throws FileError (FileAction::Enter) naming it when it cannot.
void SetWorkingDirectory(const std::string& path);

#endif  // PLATFORM_FILE_SYSTEM_H
