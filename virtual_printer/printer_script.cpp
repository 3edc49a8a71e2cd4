/*
 * Runs a script of directives, one per line, against a printer and a fault plan. ApplyScript cuts
 * the text into lines and tokens, and Directives picks the handler by the first token. Some
 * directives set the printer's own state, others add faults to the plan, so one language serves
 * both the saved state and the armed faults. A handler returns an empty text when it applied its
 * line; any other text is a complaint, and the script goes on with the next line.
 */
#include "virtual_printer/printer_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virtual_printer {
namespace {

using Tokens = std::vector<std::string_view>;

// The tokens are views into the script's text, so they last only as long as it does; what must
// outlive the call is copied into a std::string.
Tokens Split(std::string_view line) {
  Tokens tokens;
  size_t pos = 0;
  while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
    // The last token has no blank after it, and min turns the npos of that search into the end of
    // the line.
    const size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    tokens.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

// The whole token must be the number: "12x" is refused, and so are an empty token, a leading "+"
// and a value too large for T. A minus sign is taken for signed types only.
template <class T>
std::optional<T> NumberOf(std::string_view token) {
  T value{};
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}

// Read as a wider number first, so that 256 is refused instead of wrapping to 0.
std::optional<unsigned char> ByteOf(std::string_view token) {
  const std::optional<unsigned> value = NumberOf<unsigned>(token);
  if (!value || *value > 255) return std::nullopt;
  return static_cast<unsigned char>(*value);
}

// The bytes of every token, or a problem.
template <size_t N>
std::optional<std::array<unsigned char, N>> BytesOf(const Tokens& tokens) {
  // One more than N, for the directive's name at the front.
  if (tokens.size() != N + 1) return std::nullopt;
  std::array<unsigned char, N> bytes{};
  for (size_t i = 0; i < N; ++i) {
    const std::optional<unsigned char> byte = ByteOf(tokens[i + 1]);
    if (!byte) return std::nullopt;
    bytes[i] = *byte;
  }
  return bytes;
}

// The reverse of the state writer's rate tokens: NULL is no rate and a pair of quotes is an empty
// one. Other tokens are kept as text, whether or not they are numbers.
std::optional<std::string> RateOf(std::string_view token) {
  if (token == "NULL") return std::nullopt;
  if (token == "\"\"") return std::string{};
  return std::string(token);
}

// Each directive applies itself and returns an empty text, or returns what is wrong with the line.
class Directives {
 public:
  Directives(VirtualPrinter& printer, FaultPlan& faults) : printer_(printer), faults_(faults) {}

  // Needs at least one token; ApplyScript skips empty lines before calling it.
  std::string Apply(const Tokens& tokens) {
    const std::string_view name = tokens.front();
    if (name == "printer-status") return Status(tokens, printer_.PrinterStatus);
    if (name == "cash-status") return Status(tokens, printer_.CashRegisterStatus);
    if (name == "rates") return Rates(tokens);
    if (name == "old-rate-count") return SingleByte(tokens, printer_.OldRateCount);
    if (name == "error-number") return ErrorNumber(tokens);
    // Sets the printer's number alone, whereas error-number also changes the number that forced
    // failures use. The saved state is written with last-error, so restoring it leaves the fault
    // plan as it was.
    if (name == "last-error") return SingleByte(tokens, printer_.ErrorNumber);
    if (name == "receipt-open") return ReceiptOpen(tokens);
    if (name == "next-receipt") return NextReceipt(tokens);
    if (name == "sales") return Sales(tokens);
    if (name == "receipts") return Receipts(tokens);
    if (name == "wire-time") return Switch(tokens, printer_.WireTime);
    if (name == "cancel-when-closed") return CancelWhenClosed(tokens);
    if (name == "fail") return Fail(tokens);
    if (name == "timeout") return Timeout(tokens);
    if (name == "kill") return Kill(tokens);
    if (name == "lose") return Lose(tokens);
    return "unknown directive";
  }

 private:
  template <size_t N>
  static std::string Status(const Tokens& tokens, std::array<unsigned char, N>& target) {
    const auto bytes = BytesOf<N>(tokens);
    if (!bytes) return "expected " + std::to_string(N) + " bytes (0..255)";
    // Reached once every byte has been read, so a refused line leaves the old status in place.
    target = *bytes;
    return {};
  }

  static std::string SingleByte(const Tokens& tokens, unsigned char& target) {
    const auto bytes = BytesOf<1>(tokens);
    if (!bytes) return "expected one byte (0..255)";
    target = (*bytes)[0];
    return {};
  }

  // The printer's number now and after every failure the script forces without naming one.
  std::string ErrorNumber(const Tokens& tokens) {
    if (std::string problem = SingleByte(tokens, printer_.ErrorNumber); !problem.empty()) return problem;
    faults_.ForcedFailureErrorNumber = printer_.ErrorNumber;
    return {};
  }

  static std::string Switch(const Tokens& tokens, bool& target) {
    if (tokens.size() != 2 || (tokens[1] != "on" && tokens[1] != "off")) return "expected on or off";
    target = tokens[1] == "on";
    return {};
  }

  std::string CancelWhenClosed(const Tokens& tokens) {
    if (tokens.size() != 2 || (tokens[1] != "ok" && tokens[1] != "refuse")) return "expected ok or refuse";
    printer_.AcceptsCancelWhenClosed = tokens[1] == "ok";
    return {};
  }

  std::string ReceiptOpen(const Tokens& tokens) {
    if (tokens.size() != 2 || (tokens[1] != "yes" && tokens[1] != "no")) return "expected yes or no";
    // Opens the receipt with no lines, as the script cannot carry them; PortMemory::Load adds them
    // from the lines file afterwards.
    printer_.RestoreReceipt(tokens[1] == "yes", {});
    return {};
  }

  std::string NextReceipt(const Tokens& tokens) {
    const std::optional<std::uint32_t> number = tokens.size() == 2 ? NumberOf<std::uint32_t>(tokens[1]) : std::nullopt;
    // Receipt numbers start at 1. A missing token, a negative number and one past 32 bits all end
    // here too.
    if (!number || *number == 0) return "expected a receipt number from 1";
    printer_.NextReceiptNumber = *number;
    return {};
  }

  std::string Sales(const Tokens& tokens) {
    if (tokens.size() != 8) return "expected 7 amounts in hundredths";
    // Collected apart from the printer, so that a bad amount in the last slot does not leave the
    // first six changed.
    std::array<std::int64_t, 7> sales{};
    for (size_t slot = 0; slot < sales.size(); ++slot) {
      const std::optional<std::int64_t> amount = NumberOf<std::int64_t>(tokens[slot + 1]);
      if (!amount) return "expected 7 amounts in hundredths";
      sales[slot] = *amount;
    }
    printer_.SalesHundredths = sales;
    return {};
  }

  std::string Receipts(const Tokens& tokens) {
    constexpr int kMostReceipts = 1'000'000'000;  // room left to count on
    const std::optional<int> completed = tokens.size() == 3 ? NumberOf<int>(tokens[1]) : std::nullopt;
    const std::optional<int> cancelled = tokens.size() == 3 ? NumberOf<int>(tokens[2]) : std::nullopt;
    // Both counts are checked before either is set, so the pair changes together or not at all.
    if (!completed || !cancelled || *completed < 0 || *cancelled < 0 || *completed > kMostReceipts ||
        *cancelled > kMostReceipts) {
      return "expected the counts of completed and cancelled receipts (0 to 1000000000)";
    }
    printer_.CompletedReceipts = *completed;
    printer_.CancelledReceipts = *cancelled;
    return {};
  }

  std::string Rates(const Tokens& tokens) {
    if (tokens.size() != 8) return "expected 7 rate texts";
    // Reading a rate cannot fail, so once the count is right the texts can go straight into the
    // printer.
    for (size_t slot = 0; slot < 7; ++slot) printer_.RateTexts[slot] = RateOf(tokens[slot + 1]);
    return {};
  }

  // The entry and call number that start a fault, or a problem.
  static std::string Target(const Tokens& tokens, Fault& fault) {
    if (!IsEntryPoint(tokens[1])) return "unknown entry point";
    const std::optional<unsigned> call = NumberOf<unsigned>(tokens[2]);
    if (!call) return "bad call number";
    fault.entry = std::string(tokens[1]);
    fault.call = *call;
    return {};
  }

  // "fail LBTRSLN 2 -25 18" makes a fault for call 2 of LBTRSLN with result -25 and error number
  // 18. The fault joins the plan after its last token is read, so a refused line adds nothing.
  std::string Fail(const Tokens& tokens) {
    if (tokens.size() != 4 && tokens.size() != 5) return "expected: fail ENTRY CALL RESULT [ERRNO]";
    Fault fault;
    if (std::string problem = Target(tokens, fault); !problem.empty()) return problem;
    fault.result = NumberOf<int>(tokens[3]);
    if (!fault.result) return "bad result";
    if (tokens.size() == 5) {
      // For LBERNRQ the byte goes to storedByte; for the other entry points it is the error
      // number.
      const std::optional<unsigned char> errorNumber = ByteOf(tokens[4]);
      if (!errorNumber) return "bad error number";
      (fault.entry == "LBERNRQ" ? fault.storedByte : fault.errorNumber) = errorNumber;
    }
    faults_.Add(std::move(fault));
    return {};
  }

  std::string Timeout(const Tokens& tokens) {
    if (tokens.size() != 3 && tokens.size() != 4) return "expected: timeout ENTRY CALL [RESULT]";
    Fault fault;
    if (std::string problem = Target(tokens, fault); !problem.empty()) return problem;
    fault.timeout = true;
    // The default stands in for a missing result only. One that is given but cannot be read leaves
    // the result empty and the line is refused.
    fault.result = tokens.size() == 4 ? NumberOf<int>(tokens[3]) : std::optional<int>(kTimedOut);
    if (!fault.result) return "bad result";
    faults_.Add(std::move(fault));
    return {};
  }

  std::string Kill(const Tokens& tokens) {
    if (tokens.size() != 3) return "expected: kill ENTRY CALL";
    Fault fault;
    if (std::string problem = Target(tokens, fault); !problem.empty()) return problem;
    fault.kill = true;
    faults_.Add(std::move(fault));
    return {};
  }

  std::string Lose(const Tokens& tokens) {
    if (tokens.size() != 3 && tokens.size() != 4) return "expected: lose ENTRY CALL [RESULT]";
    Fault fault;
    if (std::string problem = Target(tokens, fault); !problem.empty()) return problem;
    // Kept in lostAnswer rather than in result, which stays unset for this kind of fault.
    fault.lostAnswer = tokens.size() == 4 ? NumberOf<int>(tokens[3]) : std::optional<int>(kAnswerLost);
    if (!fault.lostAnswer) return "bad result";
    faults_.Add(std::move(fault));
    return {};
  }

  VirtualPrinter& printer_;
  FaultPlan& faults_;
};

}  // namespace

// Returns how many lines were refused. The lines take effect in order, so a later directive
// overrides an earlier one for the same setting, and a refused line does not undo those before it.
int ApplyScript(std::string_view script, std::string_view source, VirtualPrinter& printer, FaultPlan& faults,
                std::ostream& complaints) {
  Directives directives(printer, faults);
  int ignored = 0;
  int number = 0;
  for (size_t start = 0; start < script.size();) {
    // A last line without an end of line is still applied: the search gives npos, end becomes the
    // script's size, and start then passes it and ends the loop.
    const size_t end = std::min(script.find('\n', start), script.size());
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines and comments are skipped, so that a complaint names the line as
    // an editor shows it.
    ++number;
    // Without this, a script with Windows line ends would have "yes\r" as a token and the
    // directive would be refused.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const Tokens tokens = Split(line);
    // A "#" starts a comment only at the front of a line; further on it belongs to a token like
    // any other character.
    if (tokens.empty() || tokens.front().starts_with('#')) continue;
    if (const std::string problem = directives.Apply(tokens); !problem.empty()) {
      complaints << source << ':' << number << ": " << problem << ": " << line << '\n';
      ++ignored;
    }
  }
  return ignored;
}

}  // namespace virtual_printer
