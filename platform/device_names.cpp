#include "platform/device_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// COM and LPT take a digit 1 to 9, and Windows counts the superscripts ¹ ² ³ (UTF-8 here) as digits too.
bool IsPortNumber(std::string_view number) {
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

}  // namespace

bool IsReservedDeviceName(std::string_view name) {
  // As Windows reads a name: what comes before its first point, without the blanks at its end (and a colon, as in
  // "CON:"), is what names the device.
  std::string_view base = name.substr(0, name.find('.'));
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() < 4) return false;
  const std::string_view stem = base.substr(0, 3);
  return (SameLetters(stem, "COM") || SameLetters(stem, "LPT")) && IsPortNumber(base.substr(3));
}

std::optional<std::string> ReservedDeviceNameIn(std::string_view path) {
  while (!path.empty()) {
    const std::size_t end = std::min(path.find_first_of("\\/"), path.size());
    const std::string_view part = path.substr(0, end);
    if (IsReservedDeviceName(part)) return std::string(part);
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return std::nullopt;
}
