// The fiscal receipt printer driver: prints the receipt of .\PARAGON.INI on the printer at the
// serial port given as the first argument and leaves the outcome in .\STATUS.INI. Exit code 0 always.
// Asked for help or its version, it prints that and touches nothing.
#include "driver/form_thermal.h"
#include "driver/usage.h"
#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/person_output.h"
#include "platform/user_language.h"

int main(int argc, char** argv) {
  SetLanguage(UserLanguage());
  if (const auto text = InformationRequested(ProgramArguments(argc, argv))) {
    PersonOut() << *text << std::flush;
    return 0;
  }
  Application.Initialize(argc, argv);
  TForm2 form(Application);  // its creation runs the whole receipt; it is never shown
  Application.Run();
  return 0;
}
