/*
 * Checks the writer in two ways: against the exact text, which fixes the layout, and by reading
 * that text back with ReadJson, which shows that it means what was written. Both tests use the one
 * document from EveryKindOfValue, so a change there has to be followed in both. JsonString is
 * tested on its own with a table of texts.
 */
#include "util/json_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <sstream>
#include <string>

#include "tests/json_reader.h"

namespace {

// A document with every kind of value, nested and empty containers among them.
std::string EveryKindOfValue() {
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject();
  json.Key("text");
  json.String("Chleb \"razowy\"");
  json.Key("numbers");
  json.BeginArray();
  json.Number(0);
  json.Number(-25);
  // The largest long long, to show that it is written in full, digit by digit.
  json.Number(LLONG_MAX);
  json.End();
  json.Key("yes");
  json.Bool(true);
  json.Key("no");
  json.Bool(false);
  json.Key("nothing");
  json.Null();
  json.Key("no text");
  // Together with "a text" below, this covers both branches of StringOrNull.
  json.StringOrNull(std::nullopt);
  json.Key("a text");
  json.StringOrNull("Masło");
  json.Key("empty object");
  json.BeginObject();
  json.End();
  json.Key("empty array");
  json.BeginArray();
  json.End();
  json.Key("lines");
  json.BeginArray();
  json.BeginObject();
  json.Key("number");
  json.Number(1);
  // The three End calls close, in turn, the object in the array, the array "lines" and the whole
  // document; the last one also writes the final line end.
  json.End();
  json.End();
  json.End();
  return out.str();
}

TEST(JsonWriter, EachMemberOnALineOfItsOwnIndentedByTwoBlanks) {
  // The empty containers close on their own line, and no comma follows a last member.
  EXPECT_EQ(EveryKindOfValue(),
            "{\n"
            "  \"text\": \"Chleb \\\"razowy\\\"\",\n"
            "  \"numbers\": [\n"
            "    0,\n"
            "    -25,\n"
            "    9223372036854775807\n"
            "  ],\n"
            "  \"yes\": true,\n"
            "  \"no\": false,\n"
            "  \"nothing\": null,\n"
            "  \"no text\": null,\n"
            "  \"a text\": \"Masło\",\n"
            "  \"empty object\": {},\n"
            "  \"empty array\": [],\n"
            "  \"lines\": [\n"
            "    {\n"
            "      \"number\": 1\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

TEST(JsonWriter, WritesADocumentThatReadsBackAsWritten) {
  const Json document = ReadJson(EveryKindOfValue());
  EXPECT_EQ(document["text"].text, "Chleb \"razowy\"");
  // An assertion that stops the test, since the next lines index into the items.
  ASSERT_EQ(document["numbers"].items.size(), 3U);
  EXPECT_EQ(document["numbers"].items[1].number, -25);
  EXPECT_EQ(document["numbers"].items[2].number, LLONG_MAX);
  EXPECT_EQ(document["yes"].type, Json::Type::Boolean);
  EXPECT_TRUE(document["yes"].boolean);
  EXPECT_FALSE(document["no"].boolean);
  EXPECT_EQ(document["nothing"].type, Json::Type::Null);
  EXPECT_EQ(document["no text"].type, Json::Type::Null);
  EXPECT_EQ(document["a text"].text, "Masło");
  EXPECT_TRUE(document["empty object"].members.empty());
  EXPECT_TRUE(document["empty array"].items.empty());
  EXPECT_EQ(document["lines"].items.at(0)["number"].number, 1);
}

TEST(JsonString, EscapesQuotesBackslashesAndControlBytesAndKeepsUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  // Each case is checked both ways, written and read back. The text with a zero byte is given its
  // length, 3, because a plain literal would end at that byte. 0x7f and the slash show what is
  // left unescaped.
  const Case cases[] = {
      {"", R"("")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/ ", "\"\x7f/ \""},
      {"Zażółć gęślą", "\"Zażółć gęślą\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_EQ(ReadJson(c.json).text, c.text);
  }
}

}  // namespace
