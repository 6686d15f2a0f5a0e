// Test support for the application server daemon: kulr31-appserver started
// as a real process on a free loopback port (port 0, the port read back from
// its "listening on" line), its log kept in a file, and stopped by the test
// (SIGTERM, or SIGKILL to play a crash).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef KULR_APPSERVER_DAEMON_PATH
#error "the build passes the daemon's path in KULR_APPSERVER_DAEMON_PATH"
#endif

extern char** environ;

class TDaemonProcess {
public:
  // Starts the daemon with args (after --port 0) and waits for it to
  // listen. The environment (KULR_REGISTRY) is the test's. logPath collects
  // its standard error.
  TDaemonProcess(std::string logPath, std::vector<std::string> args = {})
      : FLogPath(std::move(logPath)), FArgs(std::move(args)) {
    Start();
  }
  ~TDaemonProcess() { Stop(SIGKILL); }
  TDaemonProcess(const TDaemonProcess&) = delete;
  TDaemonProcess& operator=(const TDaemonProcess&) = delete;

  int Port() const { return FPort; }
  bool Running() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }

  // Starts it again (after Stop) on the same port.
  void Start() {
    std::vector<std::string> argv = {KULR_APPSERVER_DAEMON_PATH, "--port", std::to_string(FPort)};
    argv.insert(argv.end(), FArgs.begin(), FArgs.end());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, FLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_EQ(rc, 0);
    FPid = pid;
    // The "listening on ADDRESS:PORT" line, within 10 s.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
      line += c;
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
      Stop(SIGKILL);
      FAIL() << "the daemon did not start: " << line << "\n" << Log();
    }
    FPort = std::stoi(line.substr(colon + 1));
  }

  // Sends sig and waits; the exit status as waitpid reports it.
  int Stop(int sig = SIGTERM) {
    if (FPid <= 0) return -1;
    kill(FPid, sig);
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = 0;
    return status;
  }

  std::string Log() const {
    std::ifstream in(FLogPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::string FLogPath;
  std::vector<std::string> FArgs;
  int FPort = 0;
  pid_t FPid = 0;
};

// Runs the daemon to its end (for settings it refuses): exit code and log.
inline std::pair<int, std::string> RunDaemonToExit(const std::string& logPath,
                                                   std::vector<std::string> args) {
  std::vector<std::string> argv = {KULR_APPSERVER_DAEMON_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {-1, "spawn failed"};
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}
