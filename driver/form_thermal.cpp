/*
 * Builds the hidden window; its creation handler adds the program version to the label and then
 * runs the whole receipt before the constructor returns.
 */
#include "driver/form_thermal.h"

#include "driver/run_driver.h"
#include "platform/version_info.h"

TForm2::TForm2(TApplication& owner) : TForm(owner), stVersion(*this, "Wersja: ", 26, 18, 43, 17, 0) {
  Caption = "Rerizuzur Ezerodi";
  Left = 529;
  Top = 325;
  Width = 270;
  Height = 93;
  Visible = false;
  RunCreationHandler([this] { FormCreate(this); });
}

void TForm2::FormCreate(TForm* /*sender*/) {
  stVersion.SetCaption(stVersion.Caption() + ProgramVersion());
  RunDriver();
}
