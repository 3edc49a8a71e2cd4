// Switching the run log on for one run.
#ifndef DRIVER_LOG_SETUP_H
#define DRIVER_LOG_SETUP_H

// Turns logging on when .\PARAGONY exists (creating .\PARAGONY\LOG when it is missing) and starts a
// fresh "drv.log" with the command-set line. Throws FileError when "drv.log" cannot be created.
void SetUpRunLog();

#endif  // DRIVER_LOG_SETUP_H
