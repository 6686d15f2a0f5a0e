// The condition form with what the report layers add for dates, required
// fields and job conditions, made through the controller with the demo host
// over a demo installation whose company settings "Sys001" and "Sys002"
// each case writes before the host opens the database, and the in-process
// report server. The controls (on the first page, in tab order): sp01 a
// range panel, sp02 a list panel, sp03 a user-choice panel, meStartDate and
// meEndDate mask edits, edDate a plain edit, meStart a mask edit for a
// year-month, seCount a spin edit, meNote a memo. Their own OnEnter and
// OnExit handlers, the focus changes and the OK clicks are logged.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/SelectPnl.h"
#include "components/ZubSpin.h"
#include "forms/BaseGene.h"
#include "i18n/CodeConverter.h"
#include "platform/com/ComObj.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"

class TKulrFieldsForm : public TfrmBaseGene {
  KULR_CLASS(TKulrFieldsForm, TfrmBaseGene)
  explicit TKulrFieldsForm(TComponent* owner) : TfrmBaseGene(owner) { Live = this; }
  ~TKulrFieldsForm() override;

  void AfterConstruction() override;
  bool Initialize(const Variant& params) override;
  void SetupProgram() override;
  void ConfigureConnection(TSocketConnection* connection) override;
  // The report's own conditions and environment values, as a layer fills
  // them: each hook runs (when set) and then the inherited fill, unless the
  // hook says false.
  bool FillOptionTexts(Variant& texts, int32_t last) override;
  bool FillOptionValues(Variant& values, int32_t last) override;
  bool FillEnvironment(Variant& env, int32_t count) override;
  using TFill = std::function<bool(Variant& list, int32_t last)>;
  TFill OwnTexts;
  TFill OwnValues;
  TFill OwnEnvironment;

  // Logs "own OnEnter <name>" / "own OnExit <name>" as a control's own
  // handler would run.
  void OwnEnter(TObject* sender);
  void OwnExit(TObject* sender);

  TSelectPanel* sp01 = nullptr;
  TSelectPanel* sp02 = nullptr;
  TSelectPanel* sp03 = nullptr;
  TMaskEdit* meStartDate = nullptr;
  TMaskEdit* meEndDate = nullptr;
  TEdit* edDate = nullptr;
  TMaskEdit* meStart = nullptr;
  TZubSpinEdit* seCount = nullptr;
  TMemo* meNote = nullptr;

  int DBConvertMode() const { return Converter().DBConvertMode(); }

  std::vector<AnsiString> Log;
  int OkPresses = 0;
  static inline TKulrFieldsForm* Live = nullptr;

protected:
  void FocusChanged(TWinControl* control) override;
};

// "sp01.edBegin" for a panel's inner control, else the name.
AnsiString ControlPath(const TComponent* component);

class FieldsForm : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes the company's date settings, then makes, initialises and shows
  // the form (null when that failed), with the journal and log cleared.
  TKulrFieldsForm* Open(const char* format = "1", const char* sign = "/");
  // The texts of the dialogs shown since the journal was cleared.
  static std::vector<AnsiString> Dialogs();

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
};
