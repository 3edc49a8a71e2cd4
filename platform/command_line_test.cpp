#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> arguments;
};

TEST(SplitCommandLine, SplitsByTheProgramsOwnRules) {
  const std::vector<SplitCase> cases = {
      {"prog 2 S", {"prog", "2", "S"}},
      {"\"C:\\Program Files\\x.exe\"  3", {"C:\\Program Files\\x.exe", "3"}},
      {"prog \"a b\"c", {"prog", "a bc"}},
      {"a\"b\"c", {"abc"}},
      // An argument of quotes only is empty and still counts, keeping the places of those after it.
      {"prog \"\"", {"prog", ""}},
      {"prog \"\" 2", {"prog", "", "2"}},
      {"\"\"", {""}},
      // Every byte from 1 to 32 separates; bytes of the code page above 127 do not.
      {"prog\t2", {"prog", "2"}},
      {"prog\r\n2\x01x", {"prog", "2", "x"}},
      {"prog \xb3\xf3\x64\xbc \xa0", {"prog", "\xb3\xf3\x64\xbc", "\xa0"}},
      // Quoted blanks and control characters belong to the argument.
      {"prog \"a\tb\r\n\"", {"prog", "a\tb\r\n"}},
      // A quote left open runs to the end of the line.
      {"prog \"open arg", {"prog", "open arg"}},
      // No backslash escaping: a backslash stays and the quote after it still toggles.
      {"prog a\\\"b c\"", {"prog", "a\\b c"}},
      {"prog C:\\dir\\ 2", {"prog", "C:\\dir\\", "2"}},
      {"  prog 2   ", {"prog", "2"}},
      {"   ", {}},
      {"", {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("line: " + c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
}

}  // namespace
