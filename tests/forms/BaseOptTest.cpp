// The generation-options form as the controller makes it, over the demo
// installation and the in-process report server: its components from the
// resource, the connection it names, and what it asks the server at
// initialisation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/ExtPage.h"
#include "forms/BaseOpt.h"
#include "host/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Platform.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"
#include "HostTestSupport.h"

// A report form on top of the generation options: the library's path and a
// name the program check accepts.
class TKulrOptForm : public TfrmBaseOpt {
  KULR_CLASS(TKulrOptForm, TfrmBaseOpt)
  explicit TKulrOptForm(TComponent* owner) : TfrmBaseOpt(owner) { Live = this; }
  ~TKulrOptForm() override {
    if (Live == this) Live = nullptr;
  }
  void AfterConstruction() override {
    TfrmBaseOpt::AfterConstruction();
    SetName("frmKulr31Opt");
  }
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmBaseOpt::Initialize(params);
  }
  static inline TKulrOptForm* Live = nullptr;
};

const TClass& TKulrOptForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulrOptForm>().Factory().Build();
  return record;
}

namespace {

Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

std::vector<AnsiString> DialogTexts() {
  std::vector<AnsiString> texts;
  for (const TDialogRecord& record : Application().Journal()) texts.push_back(record.Text);
  return texts;
}

class OptionsForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = new std::string(HostScratchFolder() + "/demo");
    TInstallOptions install;
    install.Folder = *Folder;
    install.ServerModule = KULR_APPSERVER_MODULE_PATH;
    install.SeedFile = KULR_HOST_SEED_FILE;
    Registry = new std::string(InstallDemo(install).RegistryFile);
    RegisterStandardClasses();
    RegisterConditionFormClasses();
    RegisterClass(TKulrOptForm::StaticClass());
  }

  void SetUp() override {
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
    InitializePlatform();
    SetFormClass(&TKulrOptForm::StaticClass());
    FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"));
    Controller = new TDLLRPCtrller();
    Controller->HostObject = Variant(FHost);
    Application().ClearJournal();
  }

  void TearDown() override {
    delete Controller;
    Application().ProcessMessages();
    EXPECT_EQ(TKulrOptForm::Live, nullptr) << "a form outlived its controller";
    SetFormClass(nullptr);
  }

  TKulrOptForm* Open() {
    EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
    TKulrOptForm* form = TKulrOptForm::Live;
    if (form != nullptr) Controller->SetVisible(-1);
    return form;
  }

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
};

// Guards against a resource that misses or misplaces a component or starts
// it in the wrong state: the generation time on the system page with the
// queue chosen and the time panel off, the hidden notice controls, the
// periodic page last and without its tab, the daily cycle without an end,
// the rule editors off, and the pop-up choices of the OK menu.
TEST_F(OptionsForm, OpensWithTheGenerationOptionsInTheirStartState) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->grpGenTime->Parent(), form->tsOption2);
  EXPECT_TRUE(form->rdoQueue->Checked());
  EXPECT_FALSE(form->rdoRealTime->Checked());
  EXPECT_FALSE(form->rdoExceptTime->Checked());
  EXPECT_FALSE(form->pnlTime->Enabled());
  EXPECT_EQ(form->edDate->Text(), "");
  EXPECT_EQ(form->edHour->MaxValue(), 23);
  EXPECT_EQ(form->edMin->MaxValue(), 59);
  EXPECT_EQ(form->edSec->MaxValue(), 59);
  for (TControl* hidden : {static_cast<TControl*>(form->chkNotify), static_cast<TControl*>(form->btnNotify),
                           static_cast<TControl*>(form->grpAlarm)})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  EXPECT_FALSE(form->btnNotify->Enabled());

  EXPECT_EQ(form->btnPeriod->GroupIndex(), 2);
  EXPECT_TRUE(form->btnPeriod->AllowAllUp());
  EXPECT_FALSE(form->btnPeriod->Down());
  EXPECT_EQ(form->tsPeriodOption->PageIndex(), form->pgOption->PageCount() - 1);
  EXPECT_FALSE(form->tsPeriodOption->TabVisible());
  EXPECT_TRUE(form->rdoEveryday->Checked());
  EXPECT_TRUE(form->rdomonth_1->Checked());
  EXPECT_TRUE(form->rbCycleRang_1->Checked());
  EXPECT_EQ(form->meDay->MaxValue(), 999);
  EXPECT_EQ(form->meMonth_D->MaxValue(), 31);
  EXPECT_EQ(form->cboDayofWeek->Items()->Count(), 7);
  EXPECT_EQ(form->cbo1Month_M2->Items()->Count(), 5);
  EXPECT_EQ(form->edEveryHour->MaxLength(), 6);
  for (TSpinEdit* offset : {form->seDay1, form->seDay_B1, form->seDay_E1}) {
    EXPECT_EQ(offset->MinValue(), -99);
    EXPECT_FALSE(offset->Enabled()) << offset->Name();
  }
  for (TSpinEdit* days : {form->seDay2, form->seDay_B2, form->seDay_E2}) EXPECT_EQ(days->MinValue(), -999);
  EXPECT_EQ(form->cboDay2->Items()->Count(), 3);

  EXPECT_EQ(form->pmOKExit->Items()->Count(), 2);
  EXPECT_FALSE(form->btnOK01->Visible());
  EXPECT_FALSE(form->btnOK02->Visible());
  EXPECT_TRUE(form->CloseAfterOk);
  EXPECT_TRUE(form->ShowOkMenu);
}

// Guards against a form that starts without the database kind or the
// user's rights: the report server's name, the rights asked at
// initialisation, the further date fields, and the environment's size.
TEST_F(OptionsForm, InitialisesAgainstTheReportServer) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->FMsgCodes.empty()) << form->FMsgTexts;
  EXPECT_EQ(form->MainMidas->ServerName(), "DerezaRozududA.dmReportCounter");
  EXPECT_FALSE(form->FRightsMask.empty());
  EXPECT_TRUE(form->PeriodPageFresh);
  EXPECT_TRUE(form->NotifyXml.empty());
  EXPECT_EQ(form->FEnvCount, 12);
  for (const char* name : {"edDate", "meStartDate", "meEndDate"})
    EXPECT_NE(form->FDateFields.find(name), AnsiString::npos) << form->FDateFields;
}

}  // namespace
