// A small program on the window engine, run by the end-to-end tests as a user would run the
// viewer: it opens the engine's window, ticks a 10 ms timer that fills the client area with one
// colour, and reports on standard output, one line each: "window created" or "window none",
// "char N" for every WM_CHAR, and "ticks N" when the loop has ended. With "idle" on the command
// line the ticks paint nothing.
#include <cstdio>
#include <cstring>

#include "platform/portable/startup/start_program.h"
#include "platform/win32.h"
#include "window/window_engine.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr RGBQUAD COLOUR{0x30, 0x60, 0x90, 0};  // 0x906030 on the screen

bool paintTicks = true;
HDC picture = nullptr;
int ticks = 0;

void Report(const char* what, long long value) {
  std::printf("%s %lld\n", what, value);
  std::fflush(stdout);
}

// An 8-bit picture of colour-table entry 1 throughout, in a memory context.
HDC MakePicture() {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = WIDTH;
  info.header.biHeight = HEIGHT;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  info.colors[1] = COLOUR;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  std::memset(bits, 1, static_cast<std::size_t>(WIDTH) * HEIGHT);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  return dc;
}

LRESULT CALLBACK OnTimer(HWND window, UINT, WPARAM, LPARAM) {
  ++ticks;
  if (paintTicks) {
    HDC dc = GetDC(window);
    BitBlt(dc, 0, 0, WIDTH - 1, HEIGHT - 1, picture, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
  }
  return 0;
}

LRESULT CALLBACK OnChar(HWND, UINT, WPARAM wparam, LPARAM) {
  Report("char", static_cast<long long>(wparam));
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
  paintTicks = std::strcmp(commandLine, "idle") != 0;
  picture = MakePicture();
  WindowEngine engine(showCommand, instance, previousInstance, commandLine);
  std::printf("window %s\n", engine.GetHwnd() != nullptr ? "created" : "none");
  std::fflush(stdout);
  const UINT_PTR timer = SetTimer(engine.GetHwnd(), 0, 10, nullptr);
  engine.AddHandler(WM_TIMER, OnTimer);
  engine.AddHandler(WM_CHAR, OnChar);
  engine.Run();
  KillTimer(engine.GetHwnd(), timer);
  Report("ticks", ticks);
  return 0;
}

int main(int argc, char** argv) { return portable::StartProgram(argc, argv, {}); }
