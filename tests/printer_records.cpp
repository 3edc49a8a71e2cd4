/*
 * Fills the library's records for a receipt line, a transaction's end and its exit from the
 * caller's text pointers and a few fixed texts; fields not named here stay as the empty braces
 * left them.
 */
#include "tests/printer_records.h"

TTransLine LineRecord(unsigned char number, const char* name, const char* quantity, unsigned char vat,
                      const char* price, const char* value) {
  TTransLine line{};
  line.LineNumber = number;
  line.Name = name;
  line.Quantity = quantity;
  line.VatLetter = vat;
  line.Price = price;
  line.Value = value;
  line.ZeroAmount = "0.00";
  return line;
}

EndRecord::EndRecord(const char* receiptId, const char* amount) {
  end.Flag = 1;
  // Points into this same object, as the Value pointers do; a copy would still refer to the
  // original's bytes.
  end.ZeroByte = &zero;
  end.SecondText = "";
  end.FirstText = "";
  end.ReceiptId = receiptId;
  end.ValueA = &values[0];
  end.ValueB = &values[1];
  end.Amount = amount;
  end.SecondAmount = amount;
  end.NumberText = "0";
  end.NumberTextAgain = "0";
  end.ValueC = &values[2];
  end.ZeroText = "0";
  end.ValueD = &values[3];
  end.ValueE = &values[4];
}

TTransExit ExitRecord(unsigned char mode, const char* amount) {
  TTransExit exit{};
  exit.Mode = mode;
  exit.Code = "101";
  exit.ZeroAmount = "0.00";
  exit.Amount = amount;
  return exit;
}
