// The application server over the network: one late-bound call through the
// daemon on loopback against the same call in process, and job submissions
// per second through the daemon with 1, 4 and 16 concurrent clients (each
// its own connection) against raw SQLite inserts of the same rows, one
// commit each, with the store's journal settings (WAL, synchronous FULL).
//
//   build/default/bin/appserver_bench
//
// The daemon is started once for the run on a free loopback port over a
// scratch installation, and stopped (with the folder removed) at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "appserver/AppServerObjects.h"
#include "appserver/ReportServer.h"
#include "platform/com/OleCall.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/VariantStream.h"

// Passed to posix_spawn so the daemon inherits this process's environment, including the
// KULR_REGISTRY value set just before the spawn.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Builds a three-element array: a 1-based environment array of 14 slots, one condition name pair
// and one value triple, the last two parallel at index 1.
Variant JobRecord() {
  Variant env = VarArrayCreate({1, 14});
  const char16_t* texts[] = {u"KULR31", nullptr, nullptr, u"01", u"\u7BA1\u7406", u"ERP", nullptr,
                             u"KULR31S.Class1", u"R", nullptr, nullptr, u"", nullptr, u"A"};
  // Slots whose text is nullptr are skipped here and then filled by the numeric and date
  // assignments below (2, 3, 7, 10, 11, 13), so all 14 slots end up set.
  for (int32_t i = 1; i <= 14; ++i)
    if (texts[i - 1] != nullptr) env[i] = WideString(texts[i - 1]);
  env[2] = int32_t{14};
  env[3] = int32_t{2};
  env[7] = TDateTime(46367.5);
  env[10] = int32_t{0};
  env[11] = TDateTime(46367.5);
  env[13] = int32_t{1};
  Variant conditions = VarArrayCreate({1, 1});
  conditions[1] = VarArrayOf({WideString(u"\u65E5\u671F"), WideString(u"sp01")});
  Variant values = VarArrayCreate({1, 1});
  values[1] = VarArrayOf({WideString(u"\x04"), WideString(u"20261201"), WideString(u"20261231")});
  return VarArrayOf({env, conditions, values});
}

// A scratch installation with the daemon serving it.
struct TBenchServer {
  // mkdtemp fills in the Xs of pattern in place, so Root holds the real folder name; the registry
  // file points ServerPath at its server subfolder.
  TBenchServer() {
    char pattern[] = "/tmp/kulr-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    Root = pattern;
    fs::create_directories(Root + "/server");
    std::ofstream(Root + "/registry.ini")
        << "[HKEY_LOCAL_MACHINE\\Software\\ORLAN\\Helmar]\nServerPath=" << Root << "/server/\n";
    std::ofstream(Root + "/server/HelmarS.ini") << "[DBE Setting]\nMainDBName=\n[CodePage]\nDBCodePage=936\n";
    // Must be set before posix_spawn, because the daemon reads the installation through the
    // environment it inherits.
    setenv("KULR_REGISTRY", (Root + "/registry.ini").c_str(), 1);

    // The daemon's stdout goes to the write end and its stderr to /dev/null; the child does not
    // keep the read end.
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    std::string program = KULR_APPSERVER_DAEMON_PATH;
    // Port 0 leaves the choice of a free port to the daemon, which reports the chosen port on its
    // first output line.
    std::string portOption = "--port", port = "0";
    char* argv[] = {program.data(), portOption.data(), port.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = posix_spawn(&Pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that a daemon exiting early gives end-of-file instead of
    // a read that never returns.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start the daemon");
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    // Reads one byte at a time until a newline arrives, waiting up to 10 seconds for each byte;
    // the loop also stops on timeout, end-of-file or error.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
      line += c;
    close(out[0]);
    if (line.rfind("listening on ", 0) != 0) throw std::runtime_error("the daemon did not start");
    Port = std::stoi(line.substr(line.rfind(':') + 1));
  }
  // Waits for the daemon to exit before removing the folder it was serving; errors from the
  // removal are ignored.
  ~TBenchServer() {
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  TAppServerConfig Config() const { return TAppServerConfig{Root + "/server/appserver.db", 936}; }
  Variant Remote() const {
    return CreateRemoteObject(ConnectAppServer("localhost", Port, TRemoteOptions{}), ReportServerProgId);
  }

  std::string Root;
  pid_t Pid = 0;
  int Port = 0;
};

// A function-local static: the first benchmark to call this starts the daemon, and the daemon is
// stopped at program exit. Threads that start at the same time still share one daemon, because the
// initialisation runs only once.
TBenchServer& Server() {
  static TBenchServer server;
  return server;
}

void BM_LateBoundCall_InProcess(benchmark::State& state) {
  // The same object is created without the network, so each OleCall dispatches directly in this
  // process.
  const Variant server(TDispatchRef(CreateAppServerObject(ReportServerProgId, Server().Config())));
  for (auto _ : state) benchmark::DoNotOptimize(OleCall(server, "SQLType"));
}
BENCHMARK(BM_LateBoundCall_InProcess);

void BM_LateBoundCall_Loopback(benchmark::State& state) {
  const Variant server = Server().Remote();
  for (auto _ : state) benchmark::DoNotOptimize(OleCall(server, "SQLType"));
}
BENCHMARK(BM_LateBoundCall_Loopback);

// Each thread is one client with its own connection.
void BM_SubmitJob_Daemon(benchmark::State& state) {
  // Each benchmark thread runs this body, so each thread opens its own connection. Request answers
  // a job number or the text "ERROR".
  const Variant server = Server().Remote();
  const Variant record = JobRecord();
  for (auto _ : state) {
    const AnsiString number = VarToStr(OleCall(server, "Request", {record}));
    if (number == "ERROR") state.SkipWithError("the server answered ERROR");
  }
  // With UseRealTime, items per second are measured by wall clock across all threads, which gives
  // the combined submission rate.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubmitJob_Daemon)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// The same submission in process: what the network adds on top.
void BM_SubmitJob_InProcess(benchmark::State& state) {
  const Variant server(TDispatchRef(CreateAppServerObject(ReportServerProgId, Server().Config())));
  const Variant record = JobRecord();
  for (auto _ : state) {
    const AnsiString number = VarToStr(OleCall(server, "Request", {record}));
    if (number == "ERROR") state.SkipWithError("the server answered ERROR");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubmitJob_InProcess)->UseRealTime();

// The same rows straight into SQLite, one commit each.
void BM_SubmitJob_RawSqlite(benchmark::State& state) {
  // The file lies inside the scratch root, so it is removed with it; IF NOT EXISTS lets later runs
  // in the same process append to it.
  const std::string path = Server().Root + "/raw.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // No transaction is opened, so every sqlite3_step below autocommits: one commit per row.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE IF NOT EXISTS jobs (JOBID INTEGER PRIMARY KEY AUTOINCREMENT, "
               "JOBRECORD BLOB, PROGRAMME BLOB, CREATOR BLOB, WORKSTATION BLOB, STATUS INTEGER, "
               "MESSAGES BLOB, CREATED REAL, UPDATED REAL)",
               nullptr, nullptr, nullptr);
  // Serialised once outside the loop; SQLITE_STATIC is allowed because bytes lives until after the
  // statement is finalised.
  const AnsiString bytes = SaveVariant(JobRecord());
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO jobs (JOBRECORD, PROGRAMME, CREATOR, WORKSTATION, STATUS, "
                     "MESSAGES, CREATED) VALUES (?, 'KULR31', 'boss', '', 0, '', 46367.5)",
                     -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_bind_blob(insert, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    // Resetting returns the prepared insert to its start so the next step executes it again.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubmitJob_RawSqlite)->UseRealTime();

}  // namespace
