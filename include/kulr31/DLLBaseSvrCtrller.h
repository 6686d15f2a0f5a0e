// The contract between the condition form and a report's server library
// ("<PROGRAM>S.DLL", for example KULR31S.DLL). The form loads the library,
// calls its one export GetSvrController, and calls the controller it gets
// through this declaration, that is by the position of each operation in
// the table of virtual operations (Itanium C++ ABI, one pointer a slot):
//   0 Reserved0         not called by the form
//   1 Reserved1         not called by the form
//   2 GetLastErrorText  read after every run, whatever happened
//   3 Execute           runs the report with the parameter array
//   4, 5                the destructor (complete and deleting)
// The destructor is declared last so that it cannot move the numbered
// slots. Nothing may be inserted, moved or added in this class; a library
// derives from it and overrides the four operations (and the destructor).
//
// Values: Variant and WideString come from the shared runtime (libkulrrt.so)
// that both sides link, so one value crosses the boundary as one thing.
// Byte strings inside the parameter array cross unconverted: they are code
// page 936 bytes, as the form keeps them; wide strings stay wide.
//
// Errors: Execute may raise Exception (the shared runtime's class); the form
// catches it and records its message. Anything else escaping Execute is
// caught too and recorded as an unknown failure.
//
// The parameter array Execute receives (by reference; the library may write
// back into it), for every report kind except "B", bounds 0..11:
//    0 job number               6 flag (integer; the report forms pass 1)
//    1 extension name           7 report kind, upper case
//    2 company id               8 job key (job number's first 8 + "0001")
//    3 user id                  9 product code (integer)
//    4 database name           10 1 when the condition texts were built, else 0
//    5 condition values        11 interface code page (text, e.g. "936")
// For report kind "B", bounds 0..6: job number, company id, user id,
// condition values, database name, job key, product code.
#pragma once

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TDLLBaseSvrController {
 public:
  virtual void Reserved0() {}                                  // 0
  virtual void Reserved1() {}                                  // 1
  virtual void GetLastErrorText(WideString& Text) = 0;         // 2
  virtual void Execute(Variant& Params) = 0;                   // 3
  virtual ~TDLLBaseSvrController() = default;                  // 4, 5
};

// Positions of the called operations, pinned by a test.
inline constexpr int SVRCTRL_SLOT_GETLASTERRORTEXT = 2;
inline constexpr int SVRCTRL_SLOT_EXECUTE = 3;

// Bounds of the parameter array.
inline constexpr int SVRPARAM_HIGH = 11;        // every kind but "B"
inline constexpr int SVRPARAM_HIGH_KIND_B = 6;  // kind "B"

// The library's one export: a new controller, owned by the caller, who
// deletes it through the virtual destructor before unloading the library.
#define KULR_SVRLIB_EXPORT __attribute__((visibility("default")))
using TGetSvrControllerProc = TDLLBaseSvrController* (*)();
inline constexpr const char* SVRLIB_ENTRY = "GetSvrController";
