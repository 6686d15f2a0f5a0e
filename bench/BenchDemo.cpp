/*
 * Lays out a demo installation in a fresh mkdtemp folder and points KULR_REGISTRY at its registry
 * file. It then initialises the platform and registers classes, the given form class last and set
 * as the report form, and opens the company database.
 */
#include "BenchDemo.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "forms/BaseGene.h"
#include "host/Install.h"
#include "platform/vcl/Registration.h"
#include "platform/win/Platform.h"
#include "plugin/DLLRPCtrller.h"

TBenchDemo::TBenchDemo(const TClass& formClass) {
  char folder[] = "/tmp/kulr-form-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  Root = folder;
  Folder = Root + "/demo";
  TInstallOptions install;
  install.Folder = Folder;
  install.ServerModule = KULR_APPSERVER_MODULE_PATH;
  install.SeedFile = KULR_HOST_SEED_FILE;
  // The registry path comes from what InstallDemo returns, so later platform calls read this
  // installation.
  setenv("KULR_REGISTRY", InstallDemo(install).RegistryFile.c_str(), 1);
  InitializePlatform();
  RegisterStandardClasses();
  RegisterConditionFormClasses();
  RegisterClass(formClass);
  SetFormClass(&formClass);
  Db = std::make_shared<TCompanyDb>(Folder + "/company.db");
}

TBenchDemo::~TBenchDemo() {
  // The database is released before the folder holding its file is removed.
  Db.reset();
  std::error_code ignored;
  std::filesystem::remove_all(Root, ignored);
}
