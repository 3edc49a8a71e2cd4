#include "jobfile/job_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "jobfile/job_keys.h"
#include "platform/name_compare.h"

namespace {

constexpr size_t kNoLine = SIZE_MAX;
constexpr char kArchiveReplaced[] = {'/', '\\', '?', '%', '*', ':', '|', '"', '<', '>', '.', ' '};

std::string PairLine(std::string_view name, std::string_view value) {
  std::string line(name.size() + 1 + value.size(), '=');
  std::copy(name.begin(), name.end(), line.begin());
  std::copy(value.begin(), value.end(), line.end() - static_cast<std::ptrdiff_t>(value.size()));
  return line;
}

}  // namespace

// Every key of a name reads the first one's value, so a name is listed when its first key has a value, and each
// later key of the name only respells its line.
void ReadSectionPairs(const IniReader& ini, const std::string& section, std::vector<std::string>& pairs) {
  std::vector<size_t> lineOfName;  // by key: for the first key of each listed name, its line in pairs
  lineOfName.reserve(16);
  pairs.clear();
  ini.VisitKeys(section, [&](std::string_view name, std::string_view value, size_t first) {
    lineOfName.push_back(kNoLine);
    if (value.empty()) return;
    if (lineOfName[first] == kNoLine) {
      lineOfName[first] = pairs.size();
      pairs.push_back(PairLine(name, value));
    } else {
      pairs[lineOfName[first]] = PairLine(name, value);
    }
  });
}

// A line's name is its text before its first "=", and only names of one length can be the same name.
std::string ValueOf(const std::vector<std::string>& pairs, std::string_view key) {
  if (key.find('=') != std::string_view::npos) return {};
  for (const std::string& line : pairs) {
    const bool named = line.size() > key.size() && line[key.size()] == '=';
    if (named && SameName(std::string_view(line).substr(0, key.size()), key)) return line.substr(key.size() + 1);
  }
  return {};
}

std::string ReceiptIdOf(std::string_view comment) {
  if (comment.size() < 8) return {};
  return TrimControls(comment.substr(7, 15));
}

std::string ReadReceiptId(const IniReader& job) {
  return ReceiptIdOf(job.ReadValue(kReceiptIdKey.Section, kReceiptIdKey.Name, ""));
}

std::string ReadTotal(const IniReader& job) {
  return TrimAmount(job.ReadValue(kTotalKey.Section, kTotalKey.Name, "0"));
}

std::string ArchiveFileName(const std::string& identifier) {
  std::string name = identifier;
  for (char& c : name) {
    if (std::find(std::begin(kArchiveReplaced), std::end(kArchiveReplaced), c) != std::end(kArchiveReplaced)) c = '$';
  }
  return TrimControls(name);
}

std::string ArchivePath(const std::string& directory, const std::string& identifier) {
  return directory + "\\" + ArchiveFileName(identifier) + ".log";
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
