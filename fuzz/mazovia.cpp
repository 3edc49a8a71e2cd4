// ToMazovia on any bytes: the length stays, every byte that is not one of the 18 Polish letters stays, each
// Polish letter becomes a byte of its own in the upper half (the same wherever it stands, no two letters alike),
// and a text is converted piece by piece.
#include "jobfile/mazovia.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/cp1250.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxInputBytes = 4096;

const std::string kPolishLetters = Cp1250FromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");

bool IsPolishLetter(char c) { return kPolishLetters.find(c) != std::string::npos; }

// Which Polish letter each converted byte stands for, as seen so far; 0 for none yet.
class LetterMap {
 public:
  void Add(unsigned char letter, unsigned char converted) {
    Check(toConverted_[letter] == 0 || toConverted_[letter] == converted, "a letter converts alike everywhere");
    Check(toLetter_[converted] == 0 || toLetter_[converted] == letter, "no two letters convert alike");
    toConverted_[letter] = converted;
    toLetter_[converted] = letter;
  }

 private:
  std::array<unsigned char, 256> toConverted_{};
  std::array<unsigned char, 256> toLetter_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInputBytes) return 0;
  const std::string text(fuzz::TextOf(data, size));
  const std::string converted = ToMazovia(text);

  Check(converted.size() == text.size(), "the length stays");
  LetterMap letters;
  bool anyLetter = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto out = static_cast<unsigned char>(converted[i]);
    if (!IsPolishLetter(text[i])) {
      Check(out == byte, "a byte that is no Polish letter stays");
      continue;
    }
    anyLetter = true;
    Check(out >= 0x80 && out != byte, "a Polish letter becomes another byte of the upper half");
    letters.Add(byte, out);
  }
  if (!anyLetter) Check(converted == text, "a text without Polish letters stays as it is");
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  Check(ToMazovia(text.substr(0, split)) + ToMazovia(text.substr(split)) == converted,
        "a text converts piece by piece");
  return 0;
}
