/*
 * Pins the exact spellings InformationRequested answers, and near misses it must leave alone.
 */
#include "driver/usage.h"

#include <gtest/gtest.h>

#include "platform/version_info.h"

TEST(UsageTest, OnlyAnExactRequestAsTheFirstArgumentIsOne) {
  // With value_or a missing answer becomes an empty text, which fails the next check.
  const std::string usage = InformationRequested({"fiscal-driver", "--help"}).value_or("");
  // rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(usage.rfind("Usage: fiscal-driver [PORT [s|S|sS]]\n", 0), 0U);
  for (const char* help : {"-h", "/?"}) EXPECT_EQ(InformationRequested({"fiscal-driver", help}), usage) << help;
  EXPECT_EQ(InformationRequested({"fiscal-driver", "--version", "s"}), "fiscal-driver " + ProgramVersion() + "\n");
  // Anything else is a port text, as it always was: a host may pass any text there.
  for (const char* port : {"2", "--HELP", "-help", "help", "/h", "-?", "--version=1", " --help", ""}) {
    EXPECT_EQ(InformationRequested({"fiscal-driver", port}), std::nullopt) << '"' << port << '"';
  }
  // The first argument "1" decides; a later "--help" is not a request.
  EXPECT_EQ(InformationRequested({"fiscal-driver", "1", "--help"}), std::nullopt);
  EXPECT_EQ(InformationRequested({"fiscal-driver"}), std::nullopt);
}
