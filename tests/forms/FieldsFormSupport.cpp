/*
 * Gives the condition-form tests a report form and a fixture that opens it through the controller.
 * At construction the form stacks its controls on the first page in tab order and gives five of
 * them its own OnEnter and OnExit handlers; focus changes and OK clicks are logged next to those
 * handler calls. Each test can set fill hooks that run around the inherited fills. The suite lays
 * out the demo installation once and registers the classes. Each test points the platform at that
 * registry, names the form class, and opens the form with Open; TearDown deletes the controller
 * and expects the form gone with it.
 */
#include "FieldsFormSupport.h"

#include <sqlite3.h>

#include "HostTestSupport.h"
#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Registration.h"
#include "platform/win/Platform.h"

// Clears Live only when it still points here, so an older form's destruction keeps a newer form's
// pointer.
TKulrFieldsForm::~TKulrFieldsForm() {
  if (Live == this) Live = nullptr;
}

namespace {

template <class T>
T* AddControl(TKulrFieldsForm* form, const char* name, int order) {
  // Each control is parented to the first page and placed 50 pixels below the previous one (order
  // 3 gives top 158). Its tab order equals order.
  auto* control = NewObject<T>(form);
  control->SetName(name);
  control->SetParent(form->tsOption1);
  control->SetTop(8 + 50 * order);
  control->SetTabOrder(order);
  return control;
}

}  // namespace

void TKulrFieldsForm::AfterConstruction() {
  TfrmBaseGene::AfterConstruction();
  // The program check compares this name with the program code.
  SetName("frmKulr31Fields");
  sp01 = AddControl<TSelectPanel>(this, "sp01", 0);
  sp01->SetStyle(sp_Range);
  sp02 = AddControl<TSelectPanel>(this, "sp02", 1);
  sp02->SetStyle(sp_Discrete);
  sp03 = AddControl<TSelectPanel>(this, "sp03", 2);
  sp03->SetStyle(sp_UserChoice);
  sp03->SetUserChoice(true);
  meStartDate = AddControl<TMaskEdit>(this, "meStartDate", 3);
  meEndDate = AddControl<TMaskEdit>(this, "meEndDate", 4);
  edDate = AddControl<TEdit>(this, "edDate", 5);
  meStart = AddControl<TMaskEdit>(this, "meStart", 6);
  seCount = AddControl<TZubSpinEdit>(this, "seCount", 7);
  meNote = AddControl<TMemo>(this, "meNote", 8);
  // sp02, meEndDate, seCount and meNote get no own handlers, so only these five controls log own
  // OnEnter and OnExit lines.
  for (TWinControl* control : std::initializer_list<TWinControl*>{sp01, sp03, meStartDate, edDate, meStart}) {
    control->SetOnEnter(TNotifyEvent(this, &TKulrFieldsForm::OwnEnter));
    control->SetOnExit(TNotifyEvent(this, &TKulrFieldsForm::OwnExit));
  }
  btnOk->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) {
    ++OkPresses;
    Log.push_back("OK");
  }));
}

bool TKulrFieldsForm::Initialize(const Variant& params) {
  SetModulePath("/opt/erp/Kulr31C.so");
  return TfrmBaseGene::Initialize(params);
}

void TKulrFieldsForm::SetupProgram() {
  TfrmBaseGene::SetupProgram();
  FOptionFlags = OPTION_LOOKUP_SERVICE;
}

void TKulrFieldsForm::ConfigureConnection(TSocketConnection* connection) {
  connection->SetServerName("DerezaRozududA.dmReportCounter");
}

bool TKulrFieldsForm::FillOptionTexts(Variant& texts, int32_t last) {
  // A hook that returns false stops the fill before the inherited part runs.
  if (OwnTexts && !OwnTexts(texts, last)) return false;
  return TfrmBaseGene::FillOptionTexts(texts, last);
}

bool TKulrFieldsForm::FillOptionValues(Variant& values, int32_t last) {
  if (OwnValues && !OwnValues(values, last)) return false;
  return TfrmBaseGene::FillOptionValues(values, last);
}

bool TKulrFieldsForm::FillEnvironment(Variant& env, int32_t count) {
  // Unlike the two fills above, the inherited environment goes first, and the hook runs only when
  // that succeeded. With no hook set, the result is the inherited one.
  if (!TfrmBaseGene::FillEnvironment(env, count)) return false;
  return !OwnEnvironment || OwnEnvironment(env, count);
}

void TKulrFieldsForm::OwnEnter(TObject* sender) {
  Log.push_back("own OnEnter " + ControlPath(dynamic_cast<TComponent*>(sender)));
}

void TKulrFieldsForm::OwnExit(TObject* sender) {
  Log.push_back("own OnExit " + ControlPath(dynamic_cast<TComponent*>(sender)));
}

void TKulrFieldsForm::FocusChanged(TWinControl* control) {
  // A null focus is not logged but still reaches the inherited handler.
  if (control != nullptr) Log.push_back("focus " + ControlPath(control));
  TfrmBaseGene::FocusChanged(control);
}

const TClass& TKulrFieldsForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulrFieldsForm>()
                                    .Method("OwnEnter", &TKulrFieldsForm::OwnEnter)
                                    .Method("OwnExit", &TKulrFieldsForm::OwnExit)
                                    .Factory()
                                    .Build();
  return record;
}

AnsiString ControlPath(const TComponent* component) {
  if (component == nullptr) return "(none)";
  // A control owned by a select panel is named through the panel, as in "sp01.edBegin". A control
  // owned by the form gives its bare name.
  if (component->Owner() != nullptr && dynamic_cast<const TSelectPanel*>(component->Owner()) != nullptr)
    return component->Owner()->Name() + "." + component->Name();
  return component->Name();
}

namespace {

void WriteSetting(const std::string& database, const char* name, const char* value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // An UPDATE that matches no MA001 row still ends with SQLITE_DONE, so a missing setting row
  // writes nothing and raises no failure.
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE ORLANINTMA SET MA003 = ?1 WHERE MA001 = ?2", -1, &statement, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(statement, 1, value, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, name, -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

}  // namespace

void FieldsForm::SetUpTestSuite() {
  delete Folder;  // each suite deriving from the fixture sets up again
  Folder = new std::string(HostScratchFolder() + "/demo");
  TInstallOptions install;
  install.Folder = *Folder;
  install.ServerModule = KULR_APPSERVER_MODULE_PATH;
  install.SeedFile = KULR_HOST_SEED_FILE;
  delete Registry;  // each suite deriving from the fixture sets up again
  // InstallDemo lays out the installation under the scratch folder; its registry file is kept for
  // each test's environment.
  Registry = new std::string(InstallDemo(install).RegistryFile);
  RegisterStandardClasses();
  RegisterConditionFormClasses();
  RegisterClass(TKulrFieldsForm::StaticClass());
}

void FieldsForm::SetUp() {
  // The registry variable is set before InitializePlatform and is restored when FEnv is released.
  FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
  InitializePlatform();
  SetFormClass(&TKulrFieldsForm::StaticClass());
}

void FieldsForm::TearDown() {
  delete Controller;
  Controller = nullptr;
  // Lets posted messages run after the controller is deleted, before Live is checked.
  Application().ProcessMessages();
  EXPECT_EQ(TKulrFieldsForm::Live, nullptr) << "a form outlived its controller";
  SetFormClass(nullptr);
}

TKulrFieldsForm* FieldsForm::Open(const char* format, const char* sign) {
  WriteSetting(*Folder + "/company.db", "Sys001", format);
  WriteSetting(*Folder + "/company.db", "Sys002", sign);
  // The host is made only after both settings are written, so it opens a database that already
  // holds them.
  FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"));
  Controller = new TDLLRPCtrller();
  Controller->HostObject = Variant(FHost);
  Application().ClearJournal();
  EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(Dialogs());
  // The form's constructor sets Live, so Live gives the form the controller made, or null when
  // none was built.
  TKulrFieldsForm* form = TKulrFieldsForm::Live;
  if (form == nullptr) return nullptr;
  EXPECT_TRUE(form->FMsgCodes.empty()) << form->FMsgTexts;
  Controller->SetVisible(-1);
  // Showing the form can add dialogs and focus lines; clearing both afterwards leaves each test
  // only what its own steps cause.
  Application().ClearJournal();
  form->Log.clear();
  return form;
}

std::vector<AnsiString> FieldsForm::Dialogs() {
  std::vector<AnsiString> texts;
  for (const TDialogRecord& record : Application().Journal()) texts.push_back(record.Text);
  return texts;
}
