/*
 * Installs the display before WinMain and removes it once WinMain returns, so the program has it
 * for its whole run.
 */
#include "platform/portable/startup/run_win_main.h"

#include "platform/portable/user/user.h"

namespace portable {

int RunWinMain(std::unique_ptr<DisplayBackend> display, char* commandLine) {
  SetDisplayBackend(std::move(display));
  const int result =
      WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine, SW_SHOWDEFAULT);
  SetDisplayBackend(nullptr);
  return result;
}

}  // namespace portable
