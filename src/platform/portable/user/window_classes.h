// The registered window classes. A class is known by its name, compared without regard to case,
// together with the instance that registered it, as on Windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/portable/win32_types.h"

namespace portable {

struct WindowClass {
  std::string name;
  UINT style;
  WNDPROC procedure;
  int windowExtraBytes;
  HINSTANCE instance;
  HBRUSH background;
};

// Class names compare as Windows compares them: without regard to ASCII case.
bool SameClassName(const std::string& a, const char* b);
// The name in lower case: how the display knows a class across running copies.
std::string ClassKey(const std::string& name);

class WindowClasses {
 public:
  // The class's atom, or 0 if the description is unusable or the class exists already.
  ATOM Register(const WNDCLASSA& description);
  WindowClass* Find(const char* name, HINSTANCE instance) const;

 private:
  // Classes are never unregistered, so windows may keep pointers to them.
  std::vector<std::unique_ptr<WindowClass>> classes;
};

}  // namespace portable
