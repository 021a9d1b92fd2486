// The headless session fixture: a fresh temporary home per test and a session on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/session.h"

namespace orv::testing {

// A temporary installation: drive_c with WINDOWS, WINDOWS\SYSTEM and ORV. Removed when it dies.
class TempHome {
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The host path of C:\<relative> ("WINDOWS\\WIN.INI").
  std::filesystem::path OnC(const std::string& relative) const;
  // Puts a built module (file name as built, "ORVCFG.DLL") into C:\ORV.
  void InstallModule(const std::string& fileName) const;
  void WriteFile(const std::string& relativeOnC, const std::string& contents) const;
  std::string ReadFile(const std::string& relativeOnC) const;

private:
  std::filesystem::path path_;
};

class SessionTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  TempHome home_;
};

// The folder the build puts the system's modules in.
std::filesystem::path BuiltProgramDirectory();
// The folder the build puts modules in that only tests load.
std::filesystem::path BuiltTestModuleDirectory();

}  // namespace orv::testing
