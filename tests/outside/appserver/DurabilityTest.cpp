// Nothing a client was told is lost when the daemon dies: clients in their
// own processes submit jobs through the daemon while the test kills it with
// SIGKILL at random moments and starts it again. Every number a client
// received must name its own job, stored whole, and no number may be given
// twice.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppServerTestSupport.h"
#include "DurabilityRecord.h"
#include "platform/rtl/VariantPrint.h"
#include "platform/rtl/VariantStream.h"

#ifndef KULR_APPSERVER_JOB_CLIENT_PATH
#error "the build passes the job client's path in KULR_APPSERVER_JOB_CLIENT_PATH"
#endif

namespace {

constexpr int kClients = 4;
constexpr int kJobsPerClient = 250;
constexpr int kMaxKills = 6;

pid_t SpawnClient(int port, int client, const std::string& outPath) {
  std::vector<std::string> argv = {KULR_APPSERVER_JOB_CLIENT_PATH, std::to_string(port),
                                   std::to_string(client), std::to_string(kJobsPerClient)};
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Guards against a job number handed to a client before its job was
// committed (lost with the daemon), a record stored in part, and a number
// given out twice across restarts.
TEST(DurabilityTest, NoReceivedJobIsLostWhenTheDaemonIsKilled) {
  TAppServerInstall install;
  TDaemonProcess daemon(install.FDir / "daemon.log");
  const unsigned seed = std::random_device()();
  RecordProperty("seed", static_cast<int>(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::vector<pid_t> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.push_back(SpawnClient(daemon.Port(), c, install.FDir / ("client" + std::to_string(c))));
    ASSERT_GT(clients.back(), 0);
  }
  // Kill at random moments while jobs come in: after a random number of
  // received numbers (so that a slow daemon start, as under a sanitizer,
  // does not starve the clients), at a random point within the call.
  const auto receivedSoFar = [&] {
    int lines = 0;
    for (int c = 0; c < kClients; ++c) {
      std::ifstream in(install.FDir / ("client" + std::to_string(c)));
      lines += static_cast<int>(std::count(std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>(), '\n'));
    }
    return lines;
  };
  std::uniform_int_distribution<int> gap(20, 150);
  int kills = 0;
  int nextKill = gap(random);
  std::set<pid_t> running(clients.begin(), clients.end());
  std::map<pid_t, int> exitCodes;
  for (int round = 0; !running.empty() && round < 6000; ++round) {
    usleep(std::uniform_int_distribution<useconds_t>(1000, 20000)(random));
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      if (waitpid(*it, &status, WNOHANG) == *it) {
        exitCodes[*it] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    if (running.empty() || kills >= kMaxKills || receivedSoFar() < nextKill) continue;
    daemon.Stop(SIGKILL);
    ++kills;
    nextKill = receivedSoFar() + gap(random);
    usleep(std::uniform_int_distribution<useconds_t>(0, 50000)(random));
    daemon.Start();
    ASSERT_TRUE(daemon.Running());
  }
  for (pid_t pid : running) kill(pid, SIGKILL);
  ASSERT_TRUE(running.empty()) << "clients still running after two minutes";
  for (const auto& [pid, code] : exitCodes) EXPECT_EQ(code, 0) << "client " << pid;
  EXPECT_GE(kills, kMaxKills / 2);
  RecordProperty("kills", kills);

  std::set<std::string> numbers;
  TAppServerStore store(install.Config());
  int received = 0;
  for (int c = 0; c < kClients; ++c) {
    std::ifstream in(install.FDir / ("client" + std::to_string(c)));
    std::string marker, number;
    while (in >> marker >> number) {
      ++received;
      EXPECT_TRUE(numbers.insert(number).second) << number << " was given twice";
      const std::optional<TJobRow> job = store.FindJob(number);
      ASSERT_TRUE(job.has_value()) << marker << " got " << number << ", which is not stored";
      EXPECT_EQ(job->RecordBytes, SaveVariant(DurabilityRecord(marker))) << marker << " " << number;
    }
  }
  EXPECT_EQ(received, kClients * kJobsPerClient) << kills << " kills";
}

}  // namespace
