/* The printer service library's sixteen entry points, as the driver calls them.
 *
 * C linkage, C calling convention, every result a 32-bit status code
 * (0 = success, the library's own failures negative). Records are byte-packed
 * with their fields in the library's order; pointers have the platform's
 * native width, so on 32-bit Windows the offsets are exactly the library's.
 * Every text is a NUL-terminated single-byte text owned by the caller and
 * valid only for the duration of the call. */
#ifndef THERMAL_SERVICE_LIBRARY_H
#define THERMAL_SERVICE_LIBRARY_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define THERMAL_CALL __cdecl
#else
#define THERMAL_CALL
#endif

#if defined(__cplusplus)
#define THERMAL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define THERMAL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Width of a pointer field inside the records. */
#define THERMAL_PTR ((size_t)sizeof(void*))

/* Called by the library when the printer does not answer in time. */
typedef int(THERMAL_CALL* TTimeoutFunc)(void);

#pragma pack(push, 1)

/* Filled by LBFSTRQ (new command set): the seven rate texts point into the library. */
typedef struct TFiscalStatus {
  unsigned char Reserved0; /* set to 0 before the rate query */
  unsigned char Reserved1[8];
  const char* RateText[7]; /* slots A..G */
  unsigned char Reserved2[42];
} TFiscalStatus;

/* Filled by O_LBFSTRQ (old command set), together with a separate count byte. */
typedef struct TOldFiscalStatus {
  unsigned char Reserved0[9];
  const char* RateText[6]; /* slots A..F */
  unsigned char Reserved1[43];
} TOldFiscalStatus;

/* One receipt line, for LBTRSLN and O_LBTRSLN alike. */
typedef struct TTransLine {
  unsigned char LineNumber;
  unsigned char Reserved1; /* 0 */
  const char* Name;        /* at most 40 characters */
  int32_t Reserved2;       /* 0 */
  const char* Quantity;
  unsigned char VatLetter;
  int32_t Reserved3; /* 0 */
  const char* Price;
  int32_t Reserved4; /* 0 */
  const char* Value;
  int32_t Reserved5;      /* 0 */
  const char* ZeroAmount; /* "0.00" */
} TTransLine;

/* A value block that TTransEnd points to; the driver fills all five alike. */
typedef struct TTransValue {
  int32_t Number;   /* 0 */
  const char* Text; /* "0" */
} TTransValue;

/* Transaction end, for LBTRXEND1 (new command set). */
typedef struct TTransEnd {
  unsigned char Reserved0[7]; /* 0 */
  unsigned char Flag;         /* 1 */
  unsigned char Reserved8;    /* 0 */
  unsigned char Reserved9;    /* 0 */
  unsigned char Reserved10;   /* 0 */
  unsigned char* ZeroByte;    /* points to a byte holding 0 */
  const char* SecondText;
  const char* FirstText;
  const char* ReceiptId;
  int32_t Reserved27; /* 0 */
  int32_t Reserved31; /* 0 */
  int32_t Reserved35; /* 0 */
  TTransValue* ValueA;
  int32_t Reserved43; /* 0 */
  TTransValue* ValueB;
  int32_t Reserved51; /* 0 */
  const char* Amount; /* first comma replaced by a full stop */
  int32_t Reserved59; /* 0 */
  const char* SecondAmount;
  int32_t Reserved67; /* 0 */
  const char* NumberText;
  int32_t Reserved75; /* 0 */
  const char* NumberTextAgain;
  TTransValue* ValueC;
  int32_t Reserved87;   /* 0 */
  const char* ZeroText; /* "0" */
  TTransValue* ValueD;
  TTransValue* ValueE;
} TTransEnd;

/* Transaction end (mode 1) or cancel (mode 0), for LBTREXIT_A. */
typedef struct TTransExit {
  unsigned char Mode;
  unsigned char Reserved1; /* 0 */
  const char* Code;        /* "101" */
  int32_t Reserved6;       /* 0 */
  const char* ZeroAmount;  /* "0.00" */
  int32_t Reserved14;      /* 0 */
  const char* Amount;      /* first comma replaced by a full stop */
} TTransExit;

#pragma pack(pop)

/* With P the pointer width these are the library's offsets; P = 4 on 32-bit Windows. */
THERMAL_STATIC_ASSERT(offsetof(TFiscalStatus, RateText) == 9, "TFiscalStatus.RateText");
THERMAL_STATIC_ASSERT(sizeof(TFiscalStatus) == 51 + 7 * THERMAL_PTR, "TFiscalStatus size");
THERMAL_STATIC_ASSERT(offsetof(TOldFiscalStatus, RateText) == 9, "TOldFiscalStatus.RateText");
THERMAL_STATIC_ASSERT(sizeof(TOldFiscalStatus) == 52 + 6 * THERMAL_PTR, "TOldFiscalStatus size");

THERMAL_STATIC_ASSERT(offsetof(TTransLine, Name) == 2, "TTransLine.Name");
THERMAL_STATIC_ASSERT(offsetof(TTransLine, Quantity) == 6 + THERMAL_PTR, "TTransLine.Quantity");
THERMAL_STATIC_ASSERT(offsetof(TTransLine, VatLetter) == 6 + 2 * THERMAL_PTR, "TTransLine.VatLetter");
THERMAL_STATIC_ASSERT(offsetof(TTransLine, Price) == 11 + 2 * THERMAL_PTR, "TTransLine.Price");
THERMAL_STATIC_ASSERT(offsetof(TTransLine, Value) == 15 + 3 * THERMAL_PTR, "TTransLine.Value");
THERMAL_STATIC_ASSERT(offsetof(TTransLine, ZeroAmount) == 19 + 4 * THERMAL_PTR, "TTransLine.ZeroAmount");
THERMAL_STATIC_ASSERT(sizeof(TTransLine) == 19 + 5 * THERMAL_PTR, "TTransLine size");

THERMAL_STATIC_ASSERT(sizeof(TTransValue) == 4 + THERMAL_PTR, "TTransValue size");

THERMAL_STATIC_ASSERT(offsetof(TTransEnd, Flag) == 7, "TTransEnd.Flag");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ZeroByte) == 11, "TTransEnd.ZeroByte");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, SecondText) == 11 + THERMAL_PTR, "TTransEnd.SecondText");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, FirstText) == 11 + 2 * THERMAL_PTR, "TTransEnd.FirstText");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ReceiptId) == 11 + 3 * THERMAL_PTR, "TTransEnd.ReceiptId");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ValueA) == 23 + 4 * THERMAL_PTR, "TTransEnd.ValueA");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ValueB) == 27 + 5 * THERMAL_PTR, "TTransEnd.ValueB");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, Amount) == 31 + 6 * THERMAL_PTR, "TTransEnd.Amount");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, SecondAmount) == 35 + 7 * THERMAL_PTR, "TTransEnd.SecondAmount");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, NumberText) == 39 + 8 * THERMAL_PTR, "TTransEnd.NumberText");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, NumberTextAgain) == 43 + 9 * THERMAL_PTR, "TTransEnd.NumberTextAgain");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ValueC) == 43 + 10 * THERMAL_PTR, "TTransEnd.ValueC");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ZeroText) == 47 + 11 * THERMAL_PTR, "TTransEnd.ZeroText");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, ValueD) == 47 + 12 * THERMAL_PTR, "TTransEnd.ValueD");
THERMAL_STATIC_ASSERT(sizeof(TTransEnd) == 47 + 14 * THERMAL_PTR, "TTransEnd size");

THERMAL_STATIC_ASSERT(offsetof(TTransExit, Code) == 2, "TTransExit.Code");
THERMAL_STATIC_ASSERT(offsetof(TTransExit, ZeroAmount) == 6 + THERMAL_PTR, "TTransExit.ZeroAmount");
THERMAL_STATIC_ASSERT(offsetof(TTransExit, Amount) == 10 + 2 * THERMAL_PTR, "TTransExit.Amount");
THERMAL_STATIC_ASSERT(sizeof(TTransExit) == 10 + 3 * THERMAL_PTR, "TTransExit size");

#if defined(_WIN32) && !defined(_WIN64)
/* The 32-bit library's own layout. */
THERMAL_STATIC_ASSERT(sizeof(TFiscalStatus) == 79, "TFiscalStatus is 79 bytes");
THERMAL_STATIC_ASSERT(sizeof(TOldFiscalStatus) == 76, "TOldFiscalStatus is 76 bytes");
THERMAL_STATIC_ASSERT(sizeof(TTransLine) == 39, "TTransLine is 39 bytes");
THERMAL_STATIC_ASSERT(sizeof(TTransValue) == 8, "TTransValue is 8 bytes");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, Amount) == 55, "TTransEnd.Amount at 55");
THERMAL_STATIC_ASSERT(offsetof(TTransEnd, SecondAmount) == 63, "TTransEnd.SecondAmount at 63");
THERMAL_STATIC_ASSERT(sizeof(TTransEnd) == 103, "TTransEnd is 103 bytes");
THERMAL_STATIC_ASSERT(sizeof(TTransExit) == 22, "TTransExit is 22 bytes");
#endif

int THERMAL_CALL Port_Open(const char* portName, int32_t baudRate);
int THERMAL_CALL Port_Close(void);
int THERMAL_CALL LBSERM(unsigned char errorMode);
int THERMAL_CALL ErrorMessage(const char* prefix, int32_t status);
int THERMAL_CALL SetTimeoutDialogFunc(TTimeoutFunc callback);
int THERMAL_CALL GetStatus_Printer(unsigned char* status3);
int THERMAL_CALL GetStatus_CashRegister(unsigned char* status4);
int THERMAL_CALL LBERNRQ(unsigned char* errorNumber);
int THERMAL_CALL LBFSTRQ(TFiscalStatus* status);
int THERMAL_CALL O_LBFSTRQ(unsigned char* count, TOldFiscalStatus* status);
int THERMAL_CALL LBTRSHDR(unsigned char header);
int THERMAL_CALL LBTRSLN(TTransLine* line);
int THERMAL_CALL O_LBTRSLN(TTransLine* line);
int THERMAL_CALL LBTRXEND1(TTransEnd* end);
int THERMAL_CALL LBTREXIT_A(TTransExit* exit);
int THERMAL_CALL LBTREXITCAN(const char* firstText, const char* secondText);

#if defined(__cplusplus)
}
#endif

#endif /* THERMAL_SERVICE_LIBRARY_H */
