// The sections and keys of STATUS.INI: the one place where their names are spelled, for the driver that writes
// them and for the tools and tests that read them.
#ifndef STATUS_STATUS_KEYS_H
#define STATUS_STATUS_KEYS_H

#include <array>
#include <string>

// One key of the status file.
struct StatusKey {
  const char* Section;
  const char* Name;
};

inline constexpr const char* kDriverStatusSection = "DRIVER STATUS";
inline constexpr const char* kReceiptSection = "RECEIPT";

inline constexpr StatusKey kVersionKey{kDriverStatusSection, "VERSION"};
inline constexpr StatusKey kErrorDescriptionKey{kDriverStatusSection, "ERROR DESCRIPTION"};
inline constexpr StatusKey kErrorKey{kDriverStatusSection, "ERROR"};
inline constexpr StatusKey kInternalErrorKey{kDriverStatusSection, "INTERNAL ERROR"};
inline constexpr StatusKey kCodeKey{kDriverStatusSection, "CODE"};
inline constexpr StatusKey kStateKey{kReceiptSection, "STATE"};
inline constexpr StatusKey kCauseKey{kReceiptSection, "CAUSE"};
inline constexpr StatusKey kEndKey{kReceiptSection, "END"};                 // whether the run sent the receipt's end
inline constexpr StatusKey kPortKey{kReceiptSection, "PORT"};               // the port the receipt was opened on
inline constexpr StatusKey kCommandSetKey{kReceiptSection, "COMMAND SET"};  // NEW or OLD, with PORT
inline constexpr StatusKey kResolvedKey{kReceiptSection, "RESOLVED"};       // what settled an UNKNOWN receipt

// Every key the driver and the printer tool write; any other key of the file is the host's.
inline constexpr std::array kStatusKeys{
    kVersionKey, kErrorDescriptionKey, kErrorKey,   kInternalErrorKey, kCodeKey, kStateKey, kCauseKey, kEndKey,
    kPortKey,    kCommandSetKey,       kResolvedKey};

#endif  // STATUS_STATUS_KEYS_H
