// kulr31-host: the demo host program. It prepares the company database,
// lays out a demo installation, and loads and drives the plug-in (run).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/HostJob.h"
#include "host/HostRun.h"
#include "host/Install.h"
#include "platform/com/OleCall.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Platform.h"

namespace {

// The seed script that ships with the program: share/kulr31/company.sql
// beside the program's folder, in the build tree as installed ("" when the
// program cannot find itself).
std::string DefaultSeedFile() {
  // On Linux, /proc/self/exe links to the running program. For /usr/bin/kulr31-host, two
  // parent_path steps give /usr, and the seed becomes /usr/share/kulr31/company.sql.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return (program.parent_path().parent_path() / "share" / "kulr31" / "company.sql").string();
}

// The run command's lines go between the two parts.
const char* const UsageHead =
    "usage: kulr31-host <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  seed DATABASE [SEED]   create the company database from the seed script\n"
    "                         when it does not exist yet (SEED defaults to\n"
    "                         ../share/kulr31/company.sql beside this program)\n"
    "  reseed DATABASE [SEED] create it again, replacing an existing file\n"
    "  settings DATABASE      print the company's settings as GetSysInfo answers them\n"
    "  install DIR [options]  lay out a demo installation in DIR (install --help)\n";
const char* const UsageTail = "  --help                 show this text\n";

// The run and job usage texts come from their own modules and are printed between the head and the
// tail.
void PrintUsage(std::FILE* to) {
  std::fputs(UsageHead, to);
  std::fputs(HostRunUsage, to);
  std::fputs(HostJobUsage, to);
  std::fputs(UsageTail, to);
}

// The host's texts are GBK bytes; the terminal reads UTF-8.
std::string ForTerminal(const AnsiString& bytes) {
  // HostCodePage bytes are widened first and then encoded as UTF-8, so Chinese setting names print
  // readably.
  return WideToUtf8(CodePageToWide(HostCodePage, bytes));
}

// Takes the same dispatch path a plug-in would: the application object, its Com_Counter property,
// then GetSysInfo called by name with the database's own company id.
int PrintSettings(const std::string& path) {
  auto db = std::make_shared<TCompanyDb>(path);
  TDispatchRef app = THostApplication::Create(db);
  Variant system = OleCall(Variant(app), "Com_Counter");
  Variant info = OleCall(system, "GetSysInfo", {db->CompanyId()});
  std::printf("company %s, database %s\n", ForTerminal(db->CompanyId()).c_str(),
              ForTerminal(db->DatabaseName()).c_str());
  // The loop runs over dimension 2 of the 2-by-n array up to n-1. An empty settings table has a
  // high bound of -1, so only the header line prints.
  for (int32_t i = 0; i <= VarArrayHighBound(info, 2); ++i)
    std::printf("  %s=%s\n", ForTerminal(info(0, i).AsString()).c_str(),
                ForTerminal(info(1, i).AsString()).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any text is converted: the system code page comes from the
  // installation's registry.
  InitializePlatform();
  // With no command, the usage goes to stderr with exit code 2. An explicit --help or -h sends it
  // to stdout with exit code 0.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  try {
    // The seed file is optional. Any other argument count falls through to the bad-command-line
    // message.
    if ((command == "seed" || command == "reseed") && (argc == 3 || argc == 4)) {
      const std::string seed = argc == 4 ? argv[3] : DefaultSeedFile();
      if (command == "reseed") {
        TCompanyDb::CreateFromSeed(argv[2], seed);
        std::printf("created %s from %s\n", argv[2], seed.c_str());
      } else if (TCompanyDb::EnsureCreated(argv[2], seed)) {
        std::printf("created %s from %s\n", argv[2], seed.c_str());
      } else {
        std::printf("%s exists; left as it is\n", argv[2]);
      }
      return 0;
    }
    if (command == "settings" && argc == 3) return PrintSettings(argv[2]);
    if (command == "run") {
      THostRunOptions options;
      // Argument errors for run are caught here so that they exit with HostRunBadInput rather than
      // the generic 1 below.
      try {
        options = ParseRunArgs(std::vector<std::string>(argv + 2, argv + argc));
      } catch (const EHostRunError& e) {
        std::fprintf(stderr, "kulr31-host: %s\n", ForTerminal(e.Message()).c_str());
        return HostRunBadInput;
      }
      // HostRun and RunJobCommand return their own exit codes, which are passed through unchanged.
      const int code = HostRun(options, std::cout, std::cerr);
      std::cout.flush();
      return code;
    }
    if (command == "job") {
      const int code = RunJobCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
      std::cout.flush();
      return code;
    }
    if (command == "install")
      return RunInstallCommand(std::vector<std::string>(argv + 2, argv + argc), DefaultSeedFile());
  } catch (const Exception& e) {
    std::fprintf(stderr, "kulr31-host: %s\n", ForTerminal(e.Message()).c_str());
    return 1;
  }
  // This is reached when the command is unknown or has the wrong number of arguments.
  std::fprintf(stderr, "kulr31-host: bad command line\n");
  PrintUsage(stderr);
  return 2;
}
