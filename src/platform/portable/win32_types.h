// The Win32 types, structures and constants the program uses, with their Windows names, layouts
// and values. Only what the program needs is declared here.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// Gives code written against the Windows API the vocabulary it needs to compile on other systems.
// The scalar typedefs come first because the handles, structures and macros below build on them.
// Widths are fixed where a file layout or a packed value depends on them, and pointer-sized where
// a message has to carry a pointer. The bitmap structures are also checked for size at compile
// time, since bitmap files hold them byte for byte.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
// Stays 32 bits even where the platform's own long has 64, so the structures with LONG members
// keep their Windows size.
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef int BOOL;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t WPARAM;
// Wide enough for a pointer: WM_CREATE passes the address of a CREATESTRUCTA in it.
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef void* HANDLE;

#define TRUE 1
#define FALSE 0

// Distinct handle types, as with STRICT on Windows.
#define TINTFLUX_DECLARE_HANDLE(name) \
  struct name##__;                    \
  typedef struct name##__* name
// Each use makes a pointer to a struct of its own that is only declared, so passing an HDC where
// an HWND is expected does not compile.
TINTFLUX_DECLARE_HANDLE(HWND);
TINTFLUX_DECLARE_HANDLE(HINSTANCE);
TINTFLUX_DECLARE_HANDLE(HMENU);
TINTFLUX_DECLARE_HANDLE(HICON);
TINTFLUX_DECLARE_HANDLE(HDC);
TINTFLUX_DECLARE_HANDLE(HBITMAP);
TINTFLUX_DECLARE_HANDLE(HBRUSH);
TINTFLUX_DECLARE_HANDLE(HFONT);
#undef TINTFLUX_DECLARE_HANDLE
typedef HICON HCURSOR;
// Untyped, so a bitmap, brush or font handle converts to it without a cast; the way back needs
// one.
typedef void* HGDIOBJ;

// ---- Graphics ------------------------------------------------------------------------------

struct RGBQUAD {
  // Blue comes first, the reverse of COLORREF: read as a little-endian number, the four bytes give
  // 0x00RRGGBB when the reserved one is 0.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // One entry stands for a table of any length. A 256-colour palette needs 40 + 256 * 4 = 1064
  // bytes, not the 44 of sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
// Packing to 2 keeps bfSize at offset 2. With the usual alignment it would move to offset 4 and
// the structure would grow from 14 to 16 bytes.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPINFO) == 44);
static_assert(sizeof(BITMAPFILEHEADER) == 14);

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define SRCCOPY 0x00CC0020

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define SYSTEM_FONT 13

// Red sits in the low byte: RGB(1, 2, 3) is 0x00030201. Each argument is cut to a byte first, so
// 256 becomes 0 instead of spilling into the next colour.
#define RGB(r, g, b)                                                                             \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))

// ---- User interface ------------------------------------------------------------------------

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// What WM_NCCREATE and WM_CREATE point at: the arguments of CreateWindowExA.
struct CREATESTRUCTA {
  // The members run in the reverse order of CreateWindowExA's arguments, which is why height
  // precedes width and y precedes x.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// The result is a 16-bit number dressed as a pointer, not the address of a string, so it must not
// be dereferenced.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000

#define WS_OVERLAPPED 0x00000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_VISIBLE 0x10000000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// 0x80000000 does not fit a signed int; the cast turns it into the lowest one, -2147483648.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_GETMINMAXINFO 0x0024
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_TIMER 0x0113

// WM_SIZE's wParam: how the window is shown now.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
