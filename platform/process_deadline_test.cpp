/*
 * Covers both outcomes: a sleeping process dies with the given code after its last words and
 * message, in that order, and a deadline whose scope ends early stays silent.
 */
#include "platform/process_deadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(ProcessDeadlineDeathTest, AProcessThatHangsPastItsDeadlineSaysItsLastWordsAndEnds) {
  EXPECT_EXIT(
      {
        const ProcessDeadline deadline(milliseconds(50), 7, "gave up\n", [] {
          static_cast<void>(std::fputs("last words; ", stderr));
          static_cast<void>(std::fflush(stderr));  // the process ends without flushing anything
        });
        std::this_thread::sleep_for(std::chrono::seconds(60));  // a call into a library that never returns
      },
      ::testing::ExitedWithCode(7), "last words; gave up");
}

TEST(ProcessDeadlineTest, ADisarmedDeadlineNeverFires) {
  bool fired = false;
  {
    const ProcessDeadline deadline(milliseconds(100), 7, "", [&fired] { fired = true; });
  }
  // Together with the scope this outlasts the 100 ms limit, so a watcher still armed would have
  // set fired.
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_FALSE(fired);
}

}  // namespace
