/*
 * Turns the recorded facts of a file failure into one sentence along a single path: Sentence picks
 * the frame from the action, ReasonText supplies the cause, and the reader decides the language.
 * The first constructor takes that path in English for what(); FileErrorText takes it again from
 * the stored fields, so a person's sentence is made when it is asked for, not when the error is
 * thrown.
 */
#include "platform/platform_error.h"

#include "platform/error_text.h"

namespace {

// systemError counts only with SystemError, and detail only with Detail; the other reasons ignore
// both.
std::string ReasonText(FileReason reason, unsigned long systemError, const std::string& detail, Reader reader) {
  switch (reason) {
    case FileReason::SystemError:
      return SystemErrorText(systemError, reader);
    case FileReason::NotRegular:
      return Say(reader, "not a regular file");
    case FileReason::SymbolicLink:
      return Say(reader, "a symbolic link");
    case FileReason::HardLink:
      return Say(reader, "a hard link");
    case FileReason::Unreadable:
      return Say(reader, "its contents cannot be read");
    case FileReason::NotOpen:
      return Say(reader, "the file is not open");
    case FileReason::Locked:
      return Say(reader, "another run is working in this directory");
    case FileReason::HeldOpen:
      return Say(reader, "another program holds it open without sharing it");
    case FileReason::Missing:
      return Say(reader, "it is missing");
    case FileReason::Vanishing:
      return Say(reader, "it keeps vanishing");
    case FileReason::NotOwnFolder:
      return Say(reader, "not a folder of its own");
    case FileReason::NoFolder:
      return Say(reader, "there is no such folder");
    case FileReason::Detail:
      break;
  }
  return detail;
}

std::string Sentence(const std::string& file, FileAction operation, FileReason reason, unsigned long systemError,
                     const std::string& detail, Reader reader) {
  const std::string why = ReasonText(reason, systemError, detail, reader);
  // Tested before the action, so a held file reads the same whatever was being done: STATUS.INI
  // with Write and HeldOpen gives "STATUS.INI is locked: another program holds it open without
  // sharing it".
  if (reason == FileReason::Locked || reason == FileReason::HeldOpen) {
    return Format(Say(reader, "{0} is locked: {1}"), {file, why});
  }
  switch (operation) {
    case FileAction::Write:
      return Format(Say(reader, "Cannot write {0}: {1}"), {file, why});
    case FileAction::Lock:
      return Format(Say(reader, "Cannot lock {0}: {1}"), {file, why});
    case FileAction::Turn:
      // This frame leaves out why, since it already says that the folder does not exist.
      if (reason == FileReason::NoFolder) return Format(Say(reader, "no lock folder: {0} does not exist"), {file});
      return Format(Say(reader, "cannot use the printer's lock {0}: {1}"), {file, why});
    case FileAction::Enter:
      return Format(Say(reader, "cannot work in {0}: {1}"), {file, why});
    case FileAction::Other:
      break;
  }
  return file + ": " + why;
}

}  // namespace

// The base class is initialised before the members, so Sentence reads fileName before it is moved
// from.
FileError::FileError(std::string fileName, FileAction operation, FileReason reason, unsigned long systemError)
    : std::runtime_error(Sentence(fileName, operation, reason, systemError, "", Reader::Program)),
      fileName_(std::move(fileName)),
      operation_(operation),
      reason_(reason),
      systemError_(systemError) {}

// Sentence builds the same "name: detail" from Other and Detail, so FileErrorText agrees with
// what().
FileError::FileError(std::string fileName, std::string detail)
    : std::runtime_error(fileName + ": " + detail),
      fileName_(std::move(fileName)),
      operation_(FileAction::Other),
      reason_(FileReason::Detail),
      detail_(std::move(detail)) {}

std::string FileErrorText(const FileError& error, Reader reader) {
  return Sentence(error.FileName(), error.Operation(), error.Reason(), error.SystemError(), error.Detail(), reader);
}
