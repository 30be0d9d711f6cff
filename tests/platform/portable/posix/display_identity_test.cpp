// Every way of naming one display gives one identity, and different displays different ones.
#include "platform/portable/posix/display_identity.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The second argument is this machine's own name, so "thebox" in any case of letters counts as
// local, as do localhost and the loopback addresses. The screen after the dot and leading zeros
// are dropped: ":91.1" and ":091" are both display 91. The last colon splits host from number,
// which lets "::1:91" work.
TEST(DisplayIdentityTest, X11NamesOfOneDisplayGiveOneIdentity) {
  struct Case {
    const char* display;
    const char* identity;
  };
  const Case cases[] = {
      {":91", "x11-local-91"},
      {":91.0", "x11-local-91"},
      {":91.1", "x11-local-91"},
      {":091", "x11-local-91"},
      {"unix:91", "x11-local-91"},
      {"unix/:91", "x11-local-91"},
      {"local/thebox:91", "x11-local-91"},
      {"localhost:91", "x11-local-91"},
      {"LocalHost:91.0", "x11-local-91"},
      {"127.0.0.1:91", "x11-local-91"},
      {"::1:91", "x11-local-91"},
      {"tcp/localhost:91", "x11-local-91"},
      {"thebox:91", "x11-local-91"},
      {"TheBox:91", "x11-local-91"},
      // Other displays stay apart.
      {":9", "x11-local-9"},
      {":910", "x11-local-910"},
      {"otherbox:91", "x11-otherbox-91"},
      {"tcp/otherbox:91.0", "x11-otherbox-91"},
      // What is no display name stands for itself.
      {"", "x11-"},
      {"91", "x11-91"},
      {":", "x11-:"},
      {":x", "x11-:x"},
      {":91.x", "x11-:91.x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portable::X11DisplayIdentity(c.display, "thebox"), c.identity) << c.display;
  }
}

// A listening socket, as a compositor makes it.
class Socket {
 public:
  explicit Socket(const fs::path& path) : fd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves the last byte of the zeroed array alone, so the path stays terminated. A longer path
    // would be cut short, so the folder's path must stay brief.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket's file and fails if the path already exists; the test checks the
    // flag before going on.
    bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Socket() {
    // Closing leaves the file behind; removing the folder clears it away.
    if (fd >= 0) close(fd);
  }
  // A copy would close the same descriptor twice.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool bound = false;

 private:
  int fd;
};

TEST(DisplayIdentityTest, WaylandIsTheCompositorsSocketHoweverItIsReached) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("display_identity_" + std::to_string(getpid()));
  fs::create_directories(folder / "other");
  const Socket first(folder / "wayland-0");
  const Socket second(folder / "wayland-1");
  ASSERT_TRUE(first.bound && second.bound);
  // A second path to the first socket, which must be followed to its target to give the same
  // identity.
  fs::create_symlink(folder / "wayland-0", folder / "other" / "linked");

  const std::string byName = portable::WaylandDisplayIdentity("wayland-0", folder.string());
  EXPECT_EQ(portable::WaylandDisplayIdentity("", folder.string()), byName) << "the default";
  EXPECT_EQ(portable::WaylandDisplayIdentity((folder / "wayland-0").string(), "/elsewhere"), byName)
      << "a full path, whatever the runtime folder";
  EXPECT_EQ(portable::WaylandDisplayIdentity("linked", (folder / "other").string()), byName)
      << "another runtime folder reaching the same socket";
  EXPECT_NE(portable::WaylandDisplayIdentity("wayland-1", folder.string()), byName);
  // With no socket there to identify, the joined path itself becomes the identity.
  EXPECT_EQ(portable::WaylandDisplayIdentity("gone", folder.string()),
            "wayland-" + (folder / "gone").string());
  fs::remove_all(folder);
}

}  // namespace
