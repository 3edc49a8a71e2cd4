// The program's only window: constructed hidden, it prints the receipt while it is being created.
#ifndef DRIVER_FORM_THERMAL_H
#define DRIVER_FORM_THERMAL_H

#include "platform/application.h"

class TForm2 : public TForm {
 public:
  // Builds the hidden window and runs FormCreate; an error raised there is shown, not passed on.
  explicit TForm2(TApplication& owner);

  TStaticText stVersion;

  // Puts the program version after "Wersja: " and runs the receipt.
  void FormCreate(TForm* sender);
};

#endif  // DRIVER_FORM_THERMAL_H
