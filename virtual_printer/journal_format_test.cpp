#include "virtual_printer/journal_format.h"

#include <gtest/gtest.h>

#include <string>

namespace virtual_printer {
namespace {

TEST(JournalFormat, TextEscaping) {
  struct Case {
    const char* text;
    const char* written;
  };
  for (const Case& c : {Case{"", "\"\""}, Case{"COM1", "\"COM1\""}, Case{"a \"b\" \\c", R"("a \"b\" \\c")"},
                        Case{"Mas\x92o", R"("Mas\x92o")"}, Case{"\x01\x1F\x7F\xFF", R"("\x01\x1F\x7F\xFF")"},
                        Case{" ~'|", "\" ~'|\""}, Case{"tab\there\n", R"("tab\x09here\x0A")"}, Case{nullptr, "NULL"}}) {
    EXPECT_EQ(QuotedText(c.text), c.written) << c.written;
  }
}

TEST(JournalFormat, LetterUsesTheTextEscapingInSingleQuotes) {
  struct Case {
    unsigned char letter;
    const char* written;
  };
  for (const Case& c : {Case{'A', "'A'"}, Case{'|', "'|'"}, Case{0, R"('\x00')"}, Case{'"', R"('\"')"},
                        Case{'\\', R"('\\')"}, Case{'\'', "'''"}, Case{0xA5, R"('\xA5')"}}) {
    EXPECT_EQ(QuotedLetter(c.letter), c.written) << c.written;
  }
}

TEST(JournalFormat, ListsAndRecordState) {
  const unsigned char bytes[] = {1, 0, 255};
  EXPECT_EQ(ByteList(bytes), "[1,0,255]");
  const char* texts[] = {"23.00", nullptr, "**.**"};
  EXPECT_EQ(TextList(texts), R"(["23.00", NULL, "**.**"])");
  const unsigned char zeroed[4] = {};
  const unsigned char dirty[4] = {0, 0, 0, 1};
  EXPECT_EQ(RecordState(zeroed), "zeroed");
  EXPECT_EQ(RecordState(dirty), "dirty");
}

TEST(JournalFormat, LineAddsOutputAndCallbackOnlyWhenPresent) {
  EXPECT_EQ(JournalLine("Port_Close()", 0, "", std::nullopt), "Port_Close() = 0");
  EXPECT_EQ(JournalLine("LBERNRQ()", -10, "7", std::nullopt), "LBERNRQ() = -10 -> 7");
  EXPECT_EQ(JournalLine("LBERNRQ()", -20, "7", 2), "LBERNRQ() = -20 -> 7 [timeout callback -> 2]");
  EXPECT_EQ(JournalLine("LBTRSHDR(0)", -20, "", -1), "LBTRSHDR(0) = -20 [timeout callback -> -1]");
}

TEST(JournalFormat, NullRecordsAndValueBlocks) {
  EXPECT_EQ(TransLineRecord(nullptr), "NULL");
  EXPECT_EQ(TransEndRecord(nullptr), "NULL");
  EXPECT_EQ(TransExitRecord(nullptr), "NULL");
  EXPECT_EQ(TransValueRecord(nullptr), "NULL");
  TTransValue value{-3, nullptr};
  EXPECT_EQ(TransValueRecord(&value), "{-3, NULL}");
}

}  // namespace
}  // namespace virtual_printer
