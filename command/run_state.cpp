#include "command/run_state.h"

bool NewHomologation = true;
bool LogEnabled = false;
TextFile RunLog;
bool TimeoutAbort = false;

void ResetRunState() noexcept {
  NewHomologation = true;
  LogEnabled = false;
  TimeoutAbort = false;
  RunLog.Discard();
}
