// The names that Windows keeps for its devices: a file or folder named CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to
// LPT9 (letter case ignored, with or without an extension: "com1.log", "NUL .txt") cannot be made there, and opening
// one opens the device. A till's folders must work on Windows, so the rule is the same on every system.
#ifndef PLATFORM_DEVICE_NAMES_H
#define PLATFORM_DEVICE_NAMES_H

#include <optional>
#include <string>
#include <string_view>

// True when the name of one file or folder (no separator in it) is a device's on Windows.
bool IsReservedDeviceName(std::string_view name);

// The first part of the path (between the separators \ and /) that is a device's name on Windows; nothing when none
// is. The path is UTF-8 (a tool's argument) or ANSI bytes: the names are ASCII either way.
std::optional<std::string> ReservedDeviceNameIn(std::string_view path);

#endif  // PLATFORM_DEVICE_NAMES_H
