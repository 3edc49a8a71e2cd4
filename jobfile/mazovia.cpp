#include "jobfile/mazovia.h"

#include <array>

namespace {

// ąćęłńóśźżĄĆĘŁŃÓŚŹŻ, paired by position.
constexpr unsigned char kWindows1250[18] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF,
                                            0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
constexpr unsigned char kMazovia[18] = {0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7,
                                        0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1};

constexpr std::array<unsigned char, 256> MakeTable(const unsigned char (&from)[18], const unsigned char (&to)[18]) {
  std::array<unsigned char, 256> table{};
  for (size_t b = 0; b < table.size(); ++b) table[b] = static_cast<unsigned char>(b);
  for (size_t k = 0; k < 18; ++k) table[from[k]] = to[k];
  return table;
}

constexpr std::array<unsigned char, 256> kTable = MakeTable(kWindows1250, kMazovia);
constexpr std::array<unsigned char, 256> kBackTable = MakeTable(kMazovia, kWindows1250);

}  // namespace

std::string ToMazovia(const std::string& text) {
  std::string result = text;
  // Without the unsigned cast, bytes from 0x80 up would be negative indexes where char is signed.
  for (char& c : result) c = static_cast<char>(kTable[static_cast<unsigned char>(c)]);
  return result;
}

std::string FromMazovia(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = static_cast<char>(kBackTable[static_cast<unsigned char>(c)]);
  return result;
}
