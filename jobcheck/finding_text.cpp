#include "jobcheck/finding_text.h"

#include "jobfile/job_file.h"
#include "platform/cp1250.h"
#include "status/error_messages.h"

namespace {
constexpr std::size_t kShownCharacters = 60;
}  // namespace

std::string Quoted(std::string_view cp1250) {
  // The cut falls on the Windows-1250 bytes, one per character, so it cannot split a UTF-8
  // sequence; 60 bytes are shown whole, 61 become 60 and the ellipsis.
  const bool cut = cp1250.size() > kShownCharacters;
  return "\"" + Utf8FromCp1250(cp1250.substr(0, kShownCharacters)) + (cut ? "…\"" : "\"");
}

std::string Bracketed(std::string_view section) { return "[" + Utf8FromCp1250(section) + "]"; }

// The printer's texts may end in a blank, which a message would only carry as a stray space.
std::string PrinterAnswerText(int errorNumber) {
  return std::to_string(errorNumber) + ": " + Utf8FromCp1250(TrimControls(PrinterErrorText(errorNumber)));
}

std::string RateTableText(const std::array<std::string, 7>& texts, const Wording& words) {
  std::string table;
  for (std::size_t slot = 0; slot < texts.size(); ++slot) {
    if (slot > 0) table += ", ";
    table += static_cast<char>('A' + slot);
    table += " " + (texts[slot].empty() ? words.Tr("(none)") : Utf8FromCp1250(texts[slot]));
  }
  return table;
}
