/*
 * Reduces the spellings of a display's name to one identity string. DisplayIdentity picks the
 * parser by driver and feeds it environment values, where an unset variable reads as empty. The
 * X11 side works on text alone, while the Wayland side asks the file system; both fall back to the
 * name or path when they cannot resolve it.
 */
#include "platform/portable/posix/display_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace portable {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsThisMachine(const std::string& host, const std::string& thisHost) {
  return host.empty() || host == "unix" || host == "localhost" || host == "::1" ||
         host == "[::1]" || host.rfind("127.", 0) == 0 || host == Lower(thisHost);
}

std::string Environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? "" : value;
}

std::string ThisHost() {
  char name[256] = {};  // POSIX's longest host name, and its end
  // One byte is held back so that the zero fill still ends the name if it was cut short.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

std::string X11DisplayIdentity(const std::string& display, const std::string& thisHost) {
  const std::string itself = "x11-" + display;
  // The last colon is the separator, since an IPv6 host has colons of its own: `[::1]:91` splits
  // into `[::1]` and `91`.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return itself;
  std::string host = Lower(display.substr(0, colon));
  const std::string server = display.substr(colon + 1);
  const std::size_t dot = server.find('.');
  const std::string number = server.substr(0, dot);
  if (!AllDigits(number) || (dot != std::string::npos && !AllDigits(server.substr(dot + 1)))) {
    return itself;
  }
  // `tcp/box:91` goes on as host `box`; `unix/box:91` drops the host and so counts as local.
  if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
    const std::string protocol = host.substr(0, slash);
    host = host.substr(slash + 1);
    if (protocol == "unix" || protocol == "local") host.clear();
  }
  // Leading zeros name the same number: `:091` is `:91`.
  const std::string plainNumber = std::to_string(std::strtoul(number.c_str(), nullptr, 10));
  // So `localhost:091.0` and `:91` both become `x11-local-91`.
  return "x11-" + (IsThisMachine(host, thisHost) ? std::string("local") : host) + "-" + plainNumber;
}

std::string WaylandDisplayIdentity(const std::string& display, const std::string& runtimeFolder) {
  const std::string name = display.empty() ? "wayland-0" : display;
  const std::string path = name[0] == '/' ? name : runtimeFolder + "/" + name;
  struct stat info {};
  // stat follows links, so a link to the socket yields the socket's own device and inode.
  if (stat(path.c_str(), &info) != 0) return "wayland-" + path;
  return "wayland-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
}

std::string DisplayIdentity(const std::string& driver) {
  if (driver == "x11") return X11DisplayIdentity(Environment("DISPLAY"), ThisHost());
  if (driver == "wayland") {
    return WaylandDisplayIdentity(Environment("WAYLAND_DISPLAY"), Environment("XDG_RUNTIME_DIR"));
  }
  return driver;
}

}  // namespace portable
