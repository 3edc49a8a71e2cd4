// The two INI files of a run, bound to their fixed names in the working directory.
#ifndef PRINTER_INI_FILES_H
#define PRINTER_INI_FILES_H

#include "platform/ini_file.h"

// The receipt job file, read only.
class TParagonIni : public TIniFile {
 public:
  TParagonIni() : TIniFile(".\\PARAGON.INI") {}
};

// The status file that the host reads after the run.
class TStatusIni : public TIniFile {
 public:
  TStatusIni() : TIniFile(".\\STATUS.INI") {}
};

#endif  // PRINTER_INI_FILES_H
