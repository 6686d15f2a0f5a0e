/*
 * Runs condition-form tests against a demo installation. Each suite installs the demo into a
 * scratch folder once and registers the form classes, the test form and its resources. Each test
 * then points the registry variable at that installation, initializes the platform and creates a
 * controller bound to a host over the company database. TearDown deletes the controller, checks
 * that no form outlived it, and reinstalls only when SetInstalledValue edited installed files.
 * ShownForm creates and shows a form, then clears the dialog journal.
 */
#include "ConditionFormFixture.h"

#include <fstream>
#include <sstream>

#include "forms/BaseGene.h"
#include "companydata/CompanyDb.h"
#include "host/Install.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registration.h"
#include "platform/win/Platform.h"
#include "HostTestSupport.h"

void RegisterConditionFormTestResources();

const TClass& TKulrTestForm::StaticClass() {
  // The function-local static builds the record on first use, and every later call returns the
  // same one.
  static const TClass& record = TClassBuilder<TKulrTestForm>()
                                    .Field("edHidden", &TKulrTestForm::edHidden)
                                    .Field("edFirst", &TKulrTestForm::edFirst)
                                    .Field("meNote", &TKulrTestForm::meNote)
                                    .Factory()
                                    .Build();
  return record;
}

Variant HostParams(Variant company) {
  // Host parameters by position: user, the given company, "DEMO", zero, and an empty variant.
  return VarArrayOf({Variant("U01"), std::move(company), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

std::vector<AnsiString> DialogTexts() {
  std::vector<AnsiString> texts;
  for (const TDialogRecord& record : Application().Journal()) texts.push_back(record.Text);
  return texts;
}

namespace {

TInstallOptions InstallOptions(const std::string& folder) {
  TInstallOptions install;
  install.Folder = folder;
  install.ServerModule = KULR_APPSERVER_MODULE_PATH;
  install.SeedFile = KULR_HOST_SEED_FILE;
  return install;
}

}  // namespace

void ConditionForm::SetUpTestSuite() {
  delete Folder;  // each suite deriving from the fixture sets up again
  Folder = new std::string(HostScratchFolder() + "/demo");
  delete Registry;  // each suite deriving from the fixture sets up again
  Registry = new std::string(InstallDemo(InstallOptions(*Folder)).RegistryFile);
  RegisterStandardClasses();
  RegisterConditionFormClasses();
  RegisterClass(TKulrTestForm::StaticClass());
  RegisterConditionFormTestResources();
}

void ConditionForm::SetUp() {
  // The variable stays set while FEnv lives, so the next SetUp replaces it.
  FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
  InitializePlatform();
  SetFormClass(&TKulrTestForm::StaticClass());
  TKulrTestForm::ModulePathForTests = "/opt/erp/Kulr31C.so";
  Controller = new TDLLRPCtrller();
  UseHost(THostOptions{});
  Application().ClearJournal();
}

void ConditionForm::TearDown() {
  delete Controller;
  Application().ProcessMessages();
  EXPECT_EQ(TKulrTestForm::Live, nullptr) << "a form outlived its controller";
  SetFormClass(nullptr);
  // Rewrites the registry and the profiles, keeps the company database.
  if (FInstallationChanged) InstallDemo(InstallOptions(*Folder));
  InitializePlatform();
}

void ConditionForm::UseHost(THostOptions options) {
  FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"), std::move(options));
  Controller->HostObject = Variant(FHost);
}

// Finds the section line, then replaces the first "key=" line in it. If the section has no such
// line, the key goes before the next section header. If the section runs to the end of the file,
// the key is appended with LF. Example: with "[A]\r\nx=1\r\n[B]" and key y, "y=value\r\n" goes
// before "[B]". A missing section fails the assertion and writes nothing.
void ConditionForm::SetInstalledValue(const char* file, const char* section, const char* key,
                                      const std::string& value) {
  const std::string path = *Folder + "/" + file;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  // The installation writes CR LF lines into the profiles and LF into the
  // registry; a replaced line keeps its own end.
  std::string lines = text.str();
  const std::string head = std::string(key) + "=";
  const std::string sectionLine = std::string("[") + section + "]";
  size_t at = 0;
  bool inSection = false;
  bool done = false;
  while (at < lines.size() && !done) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    if (!line.empty() && line.front() == '[') {
      if (inSection) {
        // The inserted line takes the line end of the header that follows it.
        lines.insert(at, head + value + (cr ? "\r\n" : "\n"));
        done = true;
      }
      inSection = line == sectionLine;
    } else if (inSection && line.compare(0, head.size(), head) == 0) {
      // Only the text is replaced, so the line keeps its CR LF or LF end.
      lines.replace(at, line.size(), head + value);
      done = true;
    }
    at = end + 1;
  }
  // A section still open at the end of the file means it was the last one, so appending is right.
  ASSERT_TRUE(done || inSection) << "no section " << sectionLine << " in " << path;
  if (!done) lines += head + value + "\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << lines;
  ASSERT_TRUE(out.good()) << path;
  // Makes TearDown reinstall, so the edit does not reach later tests.
  FInstallationChanged = true;
  InitializePlatform();
}

TKulrTestForm* ConditionForm::ShownForm() {
  // On a nonzero result the failure message prints the journal's dialogs. A null form is returned
  // as is, without SetVisible.
  EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
  TKulrTestForm* form = TKulrTestForm::Live;
  if (form != nullptr) Controller->SetVisible(-1);
  Application().ClearJournal();
  return form;
}
