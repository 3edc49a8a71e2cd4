/*
 * Decides whether this run is logged and, if so, starts the log.
 */
#include "driver/log_setup.h"

#include "command/thermal_func.h"
#include "platform/file_system.h"

void SetUpRunLog() {
  const std::string logRoot = LocalPath(".\\PARAGONY");
  const std::string archive = LocalPath(".\\PARAGONY\\LOG");
  // Without .\PARAGONY the flag keeps its earlier value, so ResetRunState must have run before.
  if (DirectoryExists(logRoot)) LogEnabled = DirectoryExists(archive) || CreateDir(archive);
  if (!LogEnabled) return;
  RunLog.Rewrite("drv.log");
  MyLog(RunLog, NewHomologation ? "Nowa homologacja" : "Stara homologacja");
}
