/*
 * The first fault in this order wins: bytes 0, 1, 1 give 999, not 998.
 */
#include "printer/device_state.h"

int32_t PrinterDeviceState(const PrinterStatusBytes& printer) {
  if (!IsOnLine(printer)) return kNotOnLine;
  if (HasNoPaper(printer)) return kNoPaper;
  if (HasMechanismFault(printer)) return kMechanismFault;
  return 0;
}
