// The run's program-wide state: set afresh at the start of every run, read by the command layer, the
// fiscal printer object and the run sequence. (The application object, set once by the program entry,
// holds only the title of its error box.)
#ifndef COMMAND_RUN_STATE_H
#define COMMAND_RUN_STATE_H

#include "platform/text_file.h"

// True: the new-homologation command set; false: the old one. Decided from the second argument.
extern bool NewHomologation;

// True once "drv.log" has been opened in this run; MyLog and MyArchiveLog do nothing while false.
extern bool LogEnabled;

// The run log, "drv.log" in the working directory, while the run lasts.
extern TextFile RunLog;

// Set when the printer library reported that the printer did not answer in time; never reset in a run.
extern bool TimeoutAbort;

// True: MyErrorMessage has the library show its error notice. The driver shows them; the printer tool, which no
// click may hold up, does not.
extern bool ShowErrorNotices;

// Puts every flag back to its starting value (new command set, no log, no timeout, notices shown) and gives up an
// open run log. Never raises.
void ResetRunState() noexcept;

#endif  // COMMAND_RUN_STATE_H
