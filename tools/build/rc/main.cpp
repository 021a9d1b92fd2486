// orvrc: the resource compiler.
//
//   orvrc SCRIPT.rc --source OUT.cpp [--depfile OUT.d]   the block as a C++ source for a module
//   orvrc SCRIPT.rc --block OUT.DLL [--depfile OUT.d]    a resource-only file
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/build/rc/compiler.h"
#include "tools/build/rc/diagnostic.h"
#include "tools/build/rc/output.h"

namespace {

namespace fs = std::filesystem;

// Returns 2 for a bad command line, as against 1 for a failed compile or write.
int Usage() {
  std::fprintf(stderr,
               "usage: orvrc SCRIPT.rc (--source OUT.cpp | --block OUT) [--depfile OUT.d]\n");
  return 2;
}

// Through a temporary file, so that a failed run leaves no half-written output behind.
bool WriteFile(const fs::path& path, std::string_view contents) {
  // The suffix is added to the full path, so the temporary file lies in the output's own directory
  // and the rename stays on one file system.
  fs::path temporary = path;
  temporary += ".tmp";
  {
    // Binary mode matters because a block is raw bytes. A failed open also sets the stream's error
    // state, so the one test after the write covers both.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
      std::fprintf(stderr, "orvrc: cannot write %s\n", temporary.c_str());
      return false;
    }
  }
  // The stream's scope has ended, so the file is closed before it is renamed.
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::fprintf(stderr, "orvrc: cannot write %s: %s\n", path.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path script, source, block, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // Points at the path an option fills, or is null for anything else.
    fs::path* value = argument == "--source"    ? &source
                      : argument == "--block"   ? &block
                      : argument == "--depfile" ? &depfile
                                                : nullptr;
    if (value != nullptr) {
      // The next argument is taken as the value whatever it looks like; an option at the end has
      // none.
      if (++i == argc) return Usage();
      *value = argv[i];
    } else if (!argument.empty() && argument[0] != '-' && script.empty()) {
      script = argument;
    } else {
      return Usage();
    }
  }
  // The two are equal when both outputs are given or neither is, so exactly one must be named.
  if (script.empty() || source.empty() == block.empty()) return Usage();

  try {
    // The script is compiled in full before anything is written, so an error in it leaves earlier
    // outputs as they were.
    orv::rc::Compiled compiled = orv::rc::CompileScript(script);
    fs::path target = source.empty() ? block : source;
    std::string contents =
        source.empty() ? std::string(reinterpret_cast<const char*>(compiled.block.data()),
                                     compiled.block.size())
                       : orv::rc::EmbeddingSource(compiled.block, script.filename().string());
    if (!WriteFile(target, contents)) return 1;
    // Written last, so a failure on the target leaves the dependency file untouched.
    if (!depfile.empty() && !WriteFile(depfile, orv::rc::DependencyFile(target, compiled.inputs))) {
      return 1;
    }
  } catch (const orv::rc::CompileError& error) {
    // The message already begins with the script's file and line.
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
