// The run sequence that prints one receipt from the job file and leaves its outcome in the status file.
#ifndef DRIVER_RUN_DRIVER_H
#define DRIVER_RUN_DRIVER_H

#include <string>

// Carries out the whole receipt for the command line: port number, homologation selector, holding the
// lock DRIVER.LCK of the working directory throughout (FileError at once, nothing touched, when another run
// holds it). A file error (FileError) ends the run early; it is passed on after the status file has been
// given a report naming the file (unless the receipt is registered already), an open transaction has been
// cancelled and an open port closed.
void RunDriver();

// True when the second argument selects the old command set: "s", "S" or "sS".
bool SelectsOldHomologation(const std::string& argument);

#endif  // DRIVER_RUN_DRIVER_H
