/*
 * Forks a program onto the private X server and watches it through the test's own connection to
 * that server. SetUp has to open the display before windows can be searched or captured. Start
 * records the child's process id, and either WaitForExit or TearDown reaps that child, whichever
 * comes first to it.
 */
#include "platform/testing/x11_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/testing/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orv::testing {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void X11ProgramTest::SetUp() {
  Xvfb& server = Xvfb::Get();
  if (!server.running()) GTEST_SKIP() << "no X server for the test: " << server.why_not();
  display_ = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display_, nullptr);
  root_ = DefaultRootWindow(display_);
}

void X11ProgramTest::TearDown() {
  if (child_ > 0) {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
}

void X11ProgramTest::Start(const std::vector<std::string>& args, const std::filesystem::path& log, bool trace) {
  child_ = fork();
  if (child_ == 0) {
    setenv("DISPLAY", Xvfb::Get().name().c_str(), 1);
#ifdef ORV_BUILD_DIR
    setenv("ORVANTA_BUILD", ORV_BUILD_DIR, 1);
#endif
    if (trace) setenv("ORVANTA_TRACE", "1", 1);
    FILE* out = std::fopen(log.c_str(), "w");
    if (out != nullptr) {
      // Both streams share one open file and so one offset, which keeps them from overwriting each
      // other.
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    std::vector<char*> argv;
    // execv wants writable, null-terminated strings, so argv points into this copy, which must
    // stay unchanged from here on.
    std::vector<std::string> copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit keeps the forked copy of the test program from running
    // its exit handlers.
    _exit(127);
  }
}

int X11ProgramTest::WaitForExit(int seconds) {
  int status = 0;
  bool ended = WaitFor([&] { return waitpid(child_, &status, WNOHANG) == child_; }, seconds);
  if (!ended) return -1;
  // The child is reaped, so TearDown must not signal a process id that the system may hand out
  // again.
  child_ = -1;
  // A program ended by a signal gives 128 plus the signal's number, as in a shell: SIGTERM, 15,
  // gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

X11ProgramTest::XWindow X11ProgramTest::Find(const char* wanted) {
  Window root_return, parent, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root_, &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display_, children[i], &title) && title != nullptr) {
      // The title alone is not enough, since a window can carry it before it is mapped.
      if (std::strcmp(title, wanted) == 0 && XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

gfx::Surface X11ProgramTest::Capture(XWindow window, int width, int height) {
  // One zero is enough for both sizes to come from the window.
  if (width == 0 || height == 0) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    width = attributes.width;
    height = attributes.height;
  }
  gfx::Surface surface(width, height);
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return surface;
  for (int y = 0; y < height; ++y) {
    // Only the 24 colour bits are kept, so whatever the server leaves in the unused top byte
    // cannot upset a comparison.
    for (int x = 0; x < width; ++x) surface.row(y)[x] = static_cast<gfx::Pixel>(XGetPixel(image, x, y)) & 0xFFFFFF;
  }
  XDestroyImage(image);
  return surface;
}

}  // namespace orv::testing
