// One session per installation: the process that owns the module table, the handle space, the
// file system and the clock that every program of the system shares.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/clock.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/wintypes.h"

namespace orv {

class ModuleTable;

struct SessionOptions {
  std::filesystem::path home;  // the installation folder; C: is home/drive_c
  SessionClock::Mode clock = SessionClock::Mode::Real;
  // Where bare module and file names are searched after the Windows and system directories,
  // until a task supplies its own program's directory.
  std::string program_directory = "C:\\ORV";
};

class ORV_API Session {
public:
  // Starts the session of this process; there is at most one at a time.
  static Session& Start(const SessionOptions& options);
  // Unloads every module (WEP for each) and ends the session.
  static void End();
  static bool Running();
  // The running session; a call outside a session is a programming error and aborts.
  static Session& Get();

  ~Session();

  const SessionOptions& options() const { return options_; }
  dos::FileSystem& files() { return files_; }
  SessionClock& clock() { return clock_; }
  HandleSpace& handles() { return handles_; }
  ModuleTable& modules() { return *modules_; }

  std::string WindowsDirectory() const { return "C:\\WINDOWS"; }
  std::string SystemDirectory() const { return "C:\\WINDOWS\\SYSTEM"; }
  const std::string& ProgramDirectory() const { return options_.program_directory; }

private:
  explicit Session(const SessionOptions& options);

  SessionOptions options_;
  dos::FileSystem files_;
  SessionClock clock_;
  HandleSpace handles_;
  std::unique_ptr<ModuleTable> modules_;
};

}  // namespace orv
