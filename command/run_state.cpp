/*
 * Holds the flags and the log that one run shares, and resets them.
 */
#include "command/run_state.h"

bool NewHomologation = true;
bool LogEnabled = false;
TextFile RunLog;
bool TimeoutAbort = false;
bool ShowErrorNotices = true;

void ResetRunState() noexcept {
  NewHomologation = true;
  LogEnabled = false;
  TimeoutAbort = false;
  ShowErrorNotices = true;
  RunLog.Discard();
}
