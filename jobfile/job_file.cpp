#include "jobfile/job_file.h"

#include <algorithm>

#include "platform/name_compare.h"

namespace {

// The index of the first line whose name compares equal to key, or pairs.size().
size_t IndexOfName(const std::vector<std::string>& pairs, std::string_view key) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::string_view line = pairs[i];
    const auto eq = line.find('=');
    if (eq != std::string_view::npos && SameName(line.substr(0, eq), key)) return i;
  }
  return pairs.size();
}

}  // namespace

void ReadSectionPairs(const TIniFile& ini, const std::string& section, std::vector<std::string>& pairs) {
  for (const std::string& key : ini.ReadKeyNames(section)) {
    const std::string value = ini.ReadValue(section, key, "");
    const size_t at = IndexOfName(pairs, key);
    if (value.empty()) {
      if (at < pairs.size()) pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (at < pairs.size()) {
      pairs[at] = key + "=" + value;
    } else {
      pairs.push_back(key + "=" + value);
    }
  }
}

std::string ValueOf(const std::vector<std::string>& pairs, std::string_view key) {
  const size_t at = IndexOfName(pairs, key);
  if (at == pairs.size()) return {};
  const std::string& line = pairs[at];
  return line.substr(line.find('=') + 1);
}

std::string ReceiptIdOf(std::string_view comment) {
  if (comment.size() < 8) return {};
  return TrimControls(comment.substr(7, 15));
}

std::string TrimAmount(const std::string& amount) {
  const auto point = amount.find('.');
  if (point == std::string::npos) return amount;
  const size_t kept = point + 3;  // the point and two decimals
  if (amount.size() <= kept) return amount;
  const bool zerosOnly =
      std::all_of(amount.begin() + static_cast<std::ptrdiff_t>(kept), amount.end(), [](char c) { return c == '0'; });
  return zerosOnly ? amount.substr(0, kept) : amount;
}

std::string TrimControls(std::string_view text) {
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
  return std::string(text);
}
