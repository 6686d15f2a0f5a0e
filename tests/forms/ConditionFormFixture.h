// The condition form as the controller makes it, shared by the form's test
// files: a demo installation in a scratch folder (registry, profiles, seeded
// company database), the demo host's application object over that
// database, the report server created in process by its program id, and a
// form class standing in for the report layers (forms/KulrTestForm.dfm:
// edHidden, edFirst and meNote on the first page, in tab order).
//
// A test may change a line of the installation's client profile or registry
// (SetInstalledValue) or start over with a host whose members fail
// (UseHost); the installation is laid out again after such a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/BaseGene.h"
#include "host/HostApplication.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"

// Stands in for the report layers: the module path of the report's library,
// the lookup service, the report server's name, and what a run request
// presses.
class TKulrTestForm : public TfrmBaseGene {
  KULR_CLASS(TKulrTestForm, TfrmBaseGene)
  explicit TKulrTestForm(TComponent* owner) : TfrmBaseGene(owner) { Live = this; }
  ~TKulrTestForm() override {
    if (Live == this) Live = nullptr;
  }

  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    btnOk->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) { ++OkPresses; }));
  }
  bool Initialize(const Variant& params) override {
    SetModulePath(ModulePathForTests);
    return TfrmBaseGene::Initialize(params);
  }
  void SetupProgram() override {
    TfrmBaseGene::SetupProgram();
    FOptionFlags = OPTION_LOOKUP_SERVICE | 2;
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    connection->SetServerName("DerezaRozududA.dmReportCounter");
  }
  bool RunByMode(int32_t mode) override {
    RunModes.push_back(mode);
    return true;
  }

  TEdit* edHidden = nullptr;
  TEdit* edFirst = nullptr;
  TMemo* meNote = nullptr;
  int OkPresses = 0;
  std::vector<int32_t> RunModes;
  static inline TKulrTestForm* Live = nullptr;
  static inline AnsiString ModulePathForTests;
};

Variant HostParams(Variant company = Variant("DEMO"));

// The texts of the dialogs shown since the journal was cleared.
std::vector<AnsiString> DialogTexts();

class ConditionForm : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  THostApplication& Host() { return static_cast<THostApplication&>(*FHost.Get()); }
  // A new host application object (the controller's too), before CreateForm.
  void UseHost(THostOptions options);
  // Sets key's value in a file of the installation ("HelmarC.ini",
  // "registry.ini"): the line "key=..." is replaced, or added at the end of
  // section when the file has none. The platform forgets what it read.
  void SetInstalledValue(const char* file, const char* section, const char* key, const std::string& value);

  // A form initialised with the demo company, shown.
  TKulrTestForm* ShownForm();

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
  bool FInstallationChanged = false;
};

// The host's own window: counts the paints it is asked for.
struct THostWindow : IWindowTarget {
  THostWindow() : Handle(AllocateHWnd(this)) {}
  ~THostWindow() override { DeallocateHWnd(Handle); }
  LRESULT WndProc(UINT msg, WPARAM, LPARAM) override {
    if (msg == WM_PAINT) ++Paints;
    return 0;
  }
  HWND Handle;
  int Paints = 0;
};
