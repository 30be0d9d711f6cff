#include "platform/portable/drivers/x11/x11_window_presenter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xlib.h>

namespace {

using portable::PixelRows;
using portable::ScreenBox;
using portable::X11ShmPresenter;
using portable::X11WindowPresenter;

std::array<int, 4> Edges(const ScreenBox& box) {
  return {box.left, box.top, box.right, box.bottom};
}

// A private X server of the test's own, on the first free display number Xvfb finds, started
// through `launcher` (a command that runs the one after it) if one is given.
class PrivateServer {
 public:
  explicit PrivateServer(std::vector<std::string> launcher = {}) {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return;
    process = fork();
    if (process == 0) {
      close(numberPipe[0]);
      std::vector<std::string> command = std::move(launcher);
      for (const char* word :
           {"Xvfb", "-displayfd", "", "-nolisten", "tcp", "-screen", "0", "640x480x24"}) {
        command.emplace_back(word);
      }
      command[command.size() - 6] = std::to_string(numberPipe[1]);
      std::vector<char*> arguments;
      for (std::string& word : command) arguments.push_back(word.data());
      arguments.push_back(nullptr);
      execvp(arguments[0], arguments.data());
      _exit(127);
    }
    close(numberPipe[1]);
    char digits[16] = {};
    const ssize_t got = process > 0 ? read(numberPipe[0], digits, sizeof digits - 1) : 0;
    if (got > 1) name = ":" + std::string(digits, static_cast<std::size_t>(got - 1));  // less '\n'
    close(numberPipe[0]);
  }
  ~PrivateServer() {
    if (process > 0) {
      kill(process, SIGTERM);
      waitpid(process, nullptr, 0);
    }
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;
  const std::string& Name() const { return name; }

 private:
  pid_t process = -1;
  std::string name;
};

constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;
constexpr ScreenBox WHOLE{0, 0, WIDTH, HEIGHT};
constexpr ScreenBox CAPTION{2, 3, 12, 8};
constexpr ScreenBox CORNER{30, 20, 36, 26};

// A picture handed over (the program could not draw straight into the buffers) into a buffer
// that had to catch up: the other buffer lacks only what changed, not all this one caught up on.
TEST(X11WindowPresenter, APictureThatCatchesUpMakesTheOtherLackOnlyWhatChanged) {
  PrivateServer server;
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb did not start";
  Display* display = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(display, nullptr);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  std::unique_ptr<X11ShmPresenter> opened =
      X11ShmPresenter::Open(DisplayString(display), window, WIDTH, HEIGHT);
  ASSERT_NE(opened, nullptr);
  X11ShmPresenter& buffers = *opened;
  auto presenter = std::make_unique<X11WindowPresenter>(std::move(opened));
  ASSERT_TRUE(presenter->Resize(WIDTH, HEIGHT));

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT, 0x123456);
  const PixelRows picture{pixels.data(), WIDTH, HEIGHT, WIDTH};
  const auto send = [&](const ScreenBox& area) {
    return presenter->Send(&picture, area, false, {1, 0, 0}, WIDTH, HEIGHT);
  };

  // While the server is grabbed it reads no buffer, so the second picture goes to the second
  // buffer, which lacks everything and is drawn whole.
  XGrabServer(display);
  XSync(display, False);
  ASSERT_TRUE(send(WHOLE));
  ASSERT_TRUE(send(CAPTION));
  const std::uint32_t* second = buffers.Latest().pixels;
  XUngrabServer(display);
  XSync(display, False);

  std::optional<X11ShmPresenter::Frame> frame;
  for (int tries = 0; tries < 5000 && !(frame = buffers.Acquire()); ++tries) usleep(1000);
  ASSERT_TRUE(frame) << "the server never finished reading";
  ScreenBox expected = CAPTION;
  if (frame->pixels.pixels == second) {
    // Both were read: send once more from the second, then look at the first while the server
    // reads the second.
    XGrabServer(display);
    XSync(display, False);
    ASSERT_TRUE(send(CORNER));
    frame = buffers.Acquire();
    XUngrabServer(display);
    XSync(display, False);
    ASSERT_TRUE(frame);
    ASSERT_NE(frame->pixels.pixels, second);
    expected = CAPTION.Around(CORNER);
  }
  EXPECT_EQ(Edges(frame->stale), Edges(expected));

  presenter.reset();  // its pictures go before the window
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

// A server that cannot map our memory, as one on another machine: it refuses to attach the
// segment, which it says only as an error, and the display has to use another way to show.
TEST(X11ShmPresenter, AServerThatCannotAttachOurMemoryGetsNone) {
  // Its own System V IPC namespace, where our segments do not exist.
  PrivateServer server({"unshare", "--map-root-user", "--ipc"});
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb did not start in an IPC namespace of its own";
  Display* display = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(display, nullptr);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, 0, 0, 0);
  XSync(display, False);
  EXPECT_EQ(X11ShmPresenter::Open(DisplayString(display), window, WIDTH, HEIGHT), nullptr);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
