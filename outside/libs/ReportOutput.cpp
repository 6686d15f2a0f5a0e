/*
 * Writes the report files and runs the print command. TReportFolder keeps the report folder open
 * as a descriptor, so each file is created, renamed and removed relative to that descriptor and
 * not by path. WriteAtomically writes each file under a fresh temporary name, flushes it and
 * renames it over the old file. RunPrintCommand starts the print program directly with
 * posix_spawnp, then polls it until it exits or the timeout passes. Every failure is raised as
 * EKulr31Error.
 */
#include "ReportOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ReturnReport.h"

// posix_spawnp is handed this process's environment, so the print program sees the same variables,
// PATH included.
extern char** environ;

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Accepts one path component of ASCII letters, digits and dots that does not start with a dot. No
// slash can reach openat, and the dot-led temporary names are refused. For example,
// "KULR311AB.txt" passes, while "../x" and ".a.tmp" fail.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.'))
      return false;
  return true;
}

// A name no other writer uses: the process, a counter and the clock.
std::string TemporaryName(const std::string& name) {
  // The counter is atomic, so two threads of one process never draw the same number. O_EXCL in
  // WriteAtomically still catches any name that already exists.
  static std::atomic<unsigned> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(now.tv_nsec) + ".tmp";
}

}  // namespace

// Trailing slashes are dropped so that PathOf gives one form for "dir/" and "dir"; a lone "/" is
// kept.
TReportFolder::TReportFolder(const std::string& path) : FPath(path) {
  while (FPath.size() > 1 && FPath.back() == '/') FPath.pop_back();
  // EEXIST is tolerated here; whatever already exists at the path is checked by the open below.
  if (::mkdir(FPath.c_str(), 0755) != 0 && errno != EEXIST)
    throw EKulr31Error("cannot create the report folder " + FPath + ": " + ErrnoText(errno));
  // O_DIRECTORY refuses a plain file and O_NOFOLLOW refuses a symbolic link. Later openat and
  // renameat calls act on this directory even if the path is replaced afterwards.
  FFd = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (FFd < 0) {
    // errno is saved first because lstat may overwrite it; lstat only decides which message to
    // give.
    const int error = errno;
    struct stat info {};
    const bool link = ::lstat(FPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    throw EKulr31Error("cannot open the report folder " + FPath + ": " +
                       (link ? std::string("it is a symbolic link") : ErrnoText(error)));
  }
}

TReportFolder::~TReportFolder() {
  if (FFd >= 0) ::close(FFd);
}

void TReportFolder::WriteAtomically(const std::string& name, const std::string& bytes) const {
  if (!IsPlainName(name)) throw EKulr31Error("refused report file name \"" + name.substr(0, 64) + "\"");
  std::string temp;
  int fd = -1;
  // Only EEXIST leads to another name, at most eight times; any other error ends the loop at once.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TemporaryName(name);
    fd = ::openat(FFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EKulr31Error("cannot create a file in " + FPath + ": " + ErrnoText(errno));
  int error = 0;
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop resumes at done; EINTR is retried.
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) error = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // The contents are flushed before the rename, so the new name never points to a file whose data
  // is not yet on disk.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // renameat replaces the old file in one step: a reader sees either the whole old report or the
  // whole new one.
  if (error == 0 && ::renameat(FFd, temp.c_str(), FFd, name.c_str()) != 0) error = errno;
  // On any failure only the temporary file is removed; the previous report stays as it was.
  if (error != 0) {
    ::unlinkat(FFd, temp.c_str(), 0);
    throw EKulr31Error("cannot write " + PathOf(name) + ": " + ErrnoText(error));
  }
  ::fsync(FFd);  // the rename itself
}

void TReportFolder::Remove(const std::string& name) const {
  // Refused names and unlink errors, such as a missing file, are ignored.
  if (IsPlainName(name)) ::unlinkat(FFd, name.c_str(), 0);
}

// There is no quoting: "prog  -a x" gives "prog", "-a", "x", and runs of blanks collapse.
std::vector<std::string> SplitCommand(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) throw EKulr31Error("the print command is empty");
  return words;
}

void RunPrintCommand(const std::string& command, const std::string& file, int timeoutSeconds) {
  std::vector<std::string> words = SplitCommand(command);
  words.push_back(file);
  std::vector<char*> argv;
  // argv points into words, which lives until the function returns and so outlasts the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null, so a program that reads input gets end of file and
  // does not wait.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno, and it searches PATH when the
  // first word has no slash.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw EKulr31Error("cannot start the print command \"" + words[0].substr(0, 64) + "\": " +
                       ErrnoText(rc));

  int status = 0;
  const timespec step{0, 20 * 1000 * 1000};
  // waited counts only the 20 ms sleeps, so a 30-second timeout allows 1500 sleeps; the real time
  // can be longer.
  for (long waited = 0;; waited += 20) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR)
      throw EKulr31Error("lost the print command: " + ErrnoText(errno));
    // The killed child is reaped with a blocking waitpid so that no zombie is left.
    if (waited >= static_cast<long>(timeoutSeconds) * 1000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      throw EKulr31Error("the print command did not finish within " +
                         std::to_string(timeoutSeconds) + " seconds and was stopped");
    }
    nanosleep(&step, nullptr);
  }
  // A death by signal is reported before the exit status is read.
  if (WIFSIGNALED(status))
    throw EKulr31Error("the print command was ended by signal " + std::to_string(WTERMSIG(status)));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw EKulr31Error("the print command failed with exit status " +
                       std::to_string(WEXITSTATUS(status)));
}
