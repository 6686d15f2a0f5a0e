// A demo installation for the benchmarks that drive a condition form: laid
// out once in a scratch folder, the benchmark's form class registered as the
// report's form, the company database open. The scratch folder is removed
// when the object goes, so a benchmark run leaves nothing behind.
#pragma once

#include <memory>
#include <string>

#include "companydata/CompanyDb.h"
#include "platform/vcl/Object.h"

struct TBenchDemo {
  explicit TBenchDemo(const TClass& formClass);
  ~TBenchDemo();
  TBenchDemo(const TBenchDemo&) = delete;
  TBenchDemo& operator=(const TBenchDemo&) = delete;

  std::string Root;    // the scratch folder
  std::string Folder;  // the installation inside it
  std::shared_ptr<TCompanyDb> Db;
};
