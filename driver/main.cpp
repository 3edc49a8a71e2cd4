// The fiscal receipt printer driver: prints the receipt of .\PARAGON.INI on the printer at the
// serial port given as the first argument and leaves the outcome in .\STATUS.INI. Exit code 0 always.
#include "driver/form_thermal.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  Application.Initialize(argc, argv);
  TForm2 form(Application);  // its creation runs the whole receipt; it is never shown
  Application.Run();
  return 0;
}
