// Which display a copy of the program runs on, named so that every way of writing one display's
// name gives the same identity and different displays give different ones.
//
// X11: a display is its host and number. The screen number (`:91.0`) picks a screen of the same
// server, and every local form (`:91`, `unix:91`, `localhost:91`, this machine's host name or a
// loopback address) reaches the one server of this machine that holds number 91: an X server
// refuses a number that another one holds, socket and TCP port alike.
// Wayland: a display is the compositor's socket itself (its device and inode), however it is
// reached, by a name in one runtime folder or by its full path.
#pragma once

#include <string>

namespace portable {

// The identity of DISPLAY's `display` as seen from the machine called `thisHost`. A name that
// is not of the form [protocol/][host]:number[.screen] stands for itself.
std::string X11DisplayIdentity(const std::string& display, const std::string& thisHost);
// The identity of the compositor whose socket WAYLAND_DISPLAY names: `display` (wayland-0 when
// empty), relative to `runtimeFolder` unless it is a full path. A socket that cannot be looked
// at stands for its path.
std::string WaylandDisplayIdentity(const std::string& display, const std::string& runtimeFolder);
// The identity of the display that SDL's `driver` is connected to, from the environment it
// connected by; a driver of neither kind has one display, its own.
std::string DisplayIdentity(const std::string& driver);

}  // namespace portable
