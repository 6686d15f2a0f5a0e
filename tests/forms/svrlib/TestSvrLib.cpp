// A report server library for the tests of the form's library runner,
// copied into a test's library folder as "KULR31S.DLL". What it does is set
// by the test through the environment, read on every call:
//   KULR_TESTSVR_RAISE   "exception": Execute raises Exception with the
//                        text of KULR_TESTSVR_RAISE_TEXT; "std": a
//                        std::runtime_error with that text; "other": an int
//   KULR_TESTSVR_ERROR   what GetLastErrorText answers (bytes of code page
//                        936, decoded); unset or empty: ""
//   KULR_TESTSVR_RECORD  a file that receives the parameter array as the
//                        runtime's Variant stream, "<file>.module" the path
//                        of the library that ran; "<file>.freed" is
//                        written when the controller is destroyed
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kulr31/DLLBaseSvrCtrller.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/SystemInfo.h"

namespace {

// An address inside this library, to name the file it was loaded from.
void Marker() {}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class TTestSvrController : public TDLLBaseSvrController {
public:
  void GetLastErrorText(WideString& text) override { text = CodePageToWide(936, Env("KULR_TESTSVR_ERROR")); }

  void Execute(Variant& params) override {
    const std::string record = Env("KULR_TESTSVR_RECORD");
    if (!record.empty()) {
      WriteFile(record, SaveVariant(params));
      WriteFile(record + ".module", GetModuleFileName(reinterpret_cast<const void*>(&Marker)));
    }
    const std::string raise = Env("KULR_TESTSVR_RAISE");
    const std::string text = Env("KULR_TESTSVR_RAISE_TEXT");
    if (raise == "exception") throw Exception(text);
    if (raise == "std") throw std::runtime_error(text);
    if (raise == "other") throw 42;
  }

  ~TTestSvrController() override {
    const std::string record = Env("KULR_TESTSVR_RECORD");
    if (!record.empty()) WriteFile(record + ".freed", "1");
  }
};

}  // namespace

extern "C" KULR_SVRLIB_EXPORT TDLLBaseSvrController* GetSvrController() { return new TTestSvrController; }
