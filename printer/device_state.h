// What the printer's status bytes say, as the run and the printer tool read them.
#ifndef PRINTER_DEVICE_STATE_H
#define PRINTER_DEVICE_STATE_H

#include <array>
#include <cstdint>

// The printer's three status bytes (GetStatus_Printer) and the cash register's four (GetStatus_CashRegister).
using PrinterStatusBytes = std::array<unsigned char, 3>;
using CashRegisterStatusBytes = std::array<unsigned char, 4>;

// The device states that stop a receipt before anything is sent.
inline constexpr int32_t kTransactionOpen = 996;
inline constexpr int32_t kMechanismFault = 997;
inline constexpr int32_t kNoPaper = 998;
inline constexpr int32_t kNotOnLine = 999;

// Byte 0 set: the printer is on-line.
inline bool IsOnLine(const PrinterStatusBytes& printer) { return printer[0] != 0; }
// Byte 1 set: no paper (or the battery is discharged).
inline bool HasNoPaper(const PrinterStatusBytes& printer) { return printer[1] != 0; }
// Byte 2 set: a mechanism or controller fault.
inline bool HasMechanismFault(const PrinterStatusBytes& printer) { return printer[2] != 0; }
// Byte 2 set: the printer is in transaction mode (a receipt is open).
inline bool HasOpenTransaction(const CashRegisterStatusBytes& cashRegister) { return cashRegister[2] != 0; }

// The first problem of the printer itself: 999 not on-line, 998 no paper, 997 mechanism fault; 0 for none.
int32_t PrinterDeviceState(const PrinterStatusBytes& printer);

#endif  // PRINTER_DEVICE_STATE_H
