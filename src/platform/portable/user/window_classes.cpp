/*
 * Stores a copy of each accepted class description and finds it again by lower-cased name and
 * exact instance. The list only grows, so a class's position fixes its atom.
 */
#include "platform/portable/user/window_classes.h"

#include <algorithm>
#include <cctype>

namespace portable {

namespace {

// Atoms of application classes start here on Windows.
constexpr ATOM FIRST_CLASS_ATOM = 0xC000;

}  // namespace

bool SameClassName(const std::string& a, const char* b) { return ClassKey(a) == ClassKey(b); }

std::string ClassKey(const std::string& name) {
  std::string key = name;
  // Taking unsigned char matters, as std::tolower is undefined for negative values other than EOF.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

ATOM WindowClasses::Register(const WNDCLASSA& description) {
  // The null test must come first, because Find builds a std::string from the name. The size limit
  // allows 0x4000 classes, so atoms run from 0xC000 to 0xFFFF without overflowing 16 bits.
  if (description.lpszClassName == nullptr || description.lpszClassName[0] == '\0' ||
      description.lpfnWndProc == nullptr || description.cbWndExtra < 0 ||
      Find(description.lpszClassName, description.hInstance) != nullptr ||
      classes.size() >= 0x10000u - FIRST_CLASS_ATOM) {
    return 0;
  }
  classes.push_back(std::make_unique<WindowClass>(
      WindowClass{description.lpszClassName, description.style, description.lpfnWndProc,
                  description.cbWndExtra, description.hInstance, description.hbrBackground}));
  return static_cast<ATOM>(FIRST_CLASS_ATOM + classes.size() - 1);
}

WindowClass* WindowClasses::Find(const char* name, HINSTANCE instance) const {
  for (const auto& windowClass : classes) {
    if (windowClass->instance == instance && SameClassName(windowClass->name, name)) {
      return windowClass.get();
    }
  }
  return nullptr;
}

}  // namespace portable
