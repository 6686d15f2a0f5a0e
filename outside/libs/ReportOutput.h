// Where the reports of "KULR31S.DLL" go: the installation's report folder,
// held open so that every file is created relative to it (a name is one
// component of letters, digits and dots, never a path), written under a
// temporary name and renamed over the old file; and the print command,
// started without a command interpreter and waited for.
#pragma once

#include <string>
#include <vector>

class TReportFolder {
public:
  // Opens path, creating the folder (mode 0755) when it is missing; a
  // symbolic link there is refused. Raises EKulr31Error.
  explicit TReportFolder(const std::string& path);
  ~TReportFolder();
  TReportFolder(const TReportFolder&) = delete;
  TReportFolder& operator=(const TReportFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The full path of a file in the folder.
  std::string PathOf(const std::string& name) const { return FPath + "/" + name; }

  // Writes bytes to name: a new file under a temporary name, flushed to
  // disk, then renamed over name. Raises EKulr31Error; nothing half written
  // stays behind.
  void WriteAtomically(const std::string& name, const std::string& bytes) const;
  // Removes name if it is there.
  void Remove(const std::string& name) const;

private:
  std::string FPath;
  int FFd = -1;
};

// The print command's words, split at blanks and tabs; EKulr31Error for an
// empty command.
std::vector<std::string> SplitCommand(const std::string& command);

// Runs the command with file added as its last argument and waits for it,
// at most timeoutSeconds (then it is killed). Raises EKulr31Error when the
// program cannot be started, is killed, or exits with a status other than 0.
void RunPrintCommand(const std::string& command, const std::string& file, int timeoutSeconds);
