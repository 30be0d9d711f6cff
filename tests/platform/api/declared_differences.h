// Where the system's own services, as the API tests meet them under Wine, and our layer
// legitimately differ: one row each, with what each side does and why. A test that meets a
// difference takes the row's value for the side it runs on; everything not in this table must
// agree on both sides.
#pragma once

#include "platform/api/services_host.h"

// Each row is a compile-time constant holding both sides' values, so a test names the difference
// and never asks which side it is on. In the bool rows, true means that the row's name holds for
// that side.
template <typename T>
struct Difference {
  T system;  // what the system's services do
  T ours;    // what our layer does
  const char* why;
  // LINE_WIDTH_OF_AG.Here(), for example, is 19 on the system's services and 16 on our layer.
  constexpr T Here() const { return host::ON_SYSTEM_SERVICES ? system : ours; }
};

inline constexpr Difference<bool> OTHER_BIT_COUNTS_REFUSED{
    false, true, "Our DIB sections hold 8 and 24 bits a pixel only: the program makes no others."};

// A top-down DIB is one asked for with a negative biHeight.
inline constexpr Difference<bool> TOP_DOWN_DIBS_REFUSED{
    false, true,
    "Our DIB sections are bottom-up only: the program and its BMP files use no top-down rows."};

// The value is also what the deletion reports: success under Wine, failure in ours.
inline constexpr Difference<bool> SELECTED_BITMAP_DELETION_DEFERRED{
    true, false,
    "Windows documents that deleting a bitmap still selected into a context fails; ours does so. "
    "Wine marks it for deletion and reports success. The program selects its old bitmap back "
    "before deleting."};

// With biClrUsed at 16, entries 16 to 255 can be read as black under Wine, while ours has no such
// entries.
inline constexpr Difference<bool> EIGHT_BIT_TABLES_ALWAYS_FULL{
    true, false,
    "Wine gives an 8-bit DIB section 256 entries whatever biClrUsed says, the uncounted ones "
    "black; ours holds the entries counted. The program always passes a full table."};

// Ours is two characters of 8 pixels. Wine's is the sum of two proportional widths and so depends
// on its font.
inline constexpr Difference<int> LINE_WIDTH_OF_AG{
    19, 16,
    "The system font is each side's own: Wine's proportional System font, our fixed 8 x 16 "
    "cells. Both draw 16 rows of ink and paper; the glyphs and their widths differ."};

inline constexpr Difference<bool> OTHER_RASTER_OPERATIONS_REFUSED{
    false, true, "Our BitBlt copies (SRCCOPY) only: the program uses no other raster operation."};

// On the system's side WM_NCCREATE is therefore not the first message, and a test's procedure must
// not count on state it sets up there.
inline constexpr Difference<bool> MIN_MAX_INFO_ASKED_AT_CREATION{
    true, false,
    "Wine asks a sizable window's procedure for its size limits (WM_GETMINMAXINFO) before "
    "WM_NCCREATE; ours has no limits to ask about. The program's window has no procedure of "
    "its own until CreateWindowExA has returned."};

// A test that records messages finds these two on different sides of CreateWindowExA's return, so
// the expected order has to follow this row.
inline constexpr Difference<bool> SIZE_AND_MOVE_SENT_AT_CREATION{
    false, true,
    "Wine sends an overlapped window its first WM_SIZE and WM_MOVE when it is first shown; "
    "ours sends them, with the same client area, before CreateWindowExA returns. The program's "
    "window has no procedure of its own until CreateWindowExA has returned."};

// A procedure refuses by returning -1 from WM_CREATE. Cleanup placed in WM_DESTROY then runs in
// ours only; WM_NCDESTROY arrives on both sides.
inline constexpr Difference<bool> CREATE_REFUSAL_SENDS_DESTROY{
    false, true,
    "When WM_CREATE refuses, Wine sends WM_NCDESTROY alone; ours sends WM_DESTROY before it. "
    "Both return no window; the program's procedure never refuses."};

inline constexpr Difference<bool> OWNED_WINDOWS_REFUSED{
    false, true, "Ours makes top-level windows without an owner only: the program makes one."};

// Ours comes to 749, the whole screen height less a 19-pixel caption; Wine's 779 is 11 more than
// the screen has.
inline constexpr Difference<int> FULL_SCREEN_CLIENT_HEIGHT{
    779, 768 - 19,
    "Windows documents SM_CYFULLSCREEN as the work area's height less a caption, which ours "
    "gives. Wine 8 derives it from the maximized window's size, taller than the screen."};

// Milliseconds by which a measured time may fall short, 15.6 rounded up: a wait of 50 may measure
// 34 on the system's side but not less than 50 in ours. It is unsigned, so taking it from a
// shorter time wraps round.
inline constexpr Difference<DWORD> TIMER_CLOCK_SLACK{
    16, 0,
    "Timers on Windows run on the system clock's ticks, about 15.6 ms apart, and GetTickCount "
    "reads that clock; ours run on the display's millisecond clock. Times measured between "
    "ticks may come up a clock tick short there (Wine's clock is as fine as ours)."};

// After a sleep of 50 ms a 10 ms timer gives five ticks in ours and one on Windows. The limit of a
// second makes that at most about 100 ticks at this period.
inline constexpr Difference<bool> LATE_TIMER_REPLAYS_MISSED_TICKS{
    false, true,
    "A timer on Windows that fell behind gives one tick, then one a period; ours gives every "
    "tick due since (up to a second of them) one after another, because our display sleeps on "
    "purpose (once per refresh, longer while the window cannot be seen) and the program's palette "
    "must still take 100 steps a second."};

// This is about the return value only.
inline constexpr Difference<bool> KEY_MESSAGES_COUNT_AS_TRANSLATED{
    true, false,
    "Wine's TranslateMessage reports keyboard messages, WM_CHAR among them, as translated; "
    "ours makes no characters (the display delivers WM_CHAR itself) and reports none. The "
    "program ignores the result."};

// wsprintfA beyond the caption's "%2d": corners Windows does not document, where Wine's
// formatter and ours read the conversion differently. The program formats its caption only.

inline constexpr Difference<bool> HEX_PREFIX_ALWAYS_AND_BEYOND_WIDTH{
    true, false,
    "Wine puts 0x before a zero too and pads the digits alone to the width; ours follows C's "
    "printf: no prefix for zero, and the prefix counts towards the width."};

// 65537 printed with %hd is 65537 under Wine and 1 in ours.
inline constexpr Difference<bool> SHORT_INTEGER_SIZE_IGNORED{
    true, false,
    "Wine reads the size h only for characters and strings; ours also narrows %hd and %hu to "
    "16 bits, as C's printf does."};

// "a%qb" becomes "aqb" under Wine and stays "a%qb" in ours. As no argument is taken, a later %d
// still gets its own.
inline constexpr Difference<bool> UNKNOWN_CONVERSIONS_DROPPED{
    true, false,
    "A conversion neither knows (%f, %q, a lone % at the end) takes no argument on either side; "
    "Wine drops its % and shows the rest, ours copies it out whole, which shows the mistake."};

// The stored text has the same length on both sides; only under Wine is the result one more than
// its strlen.
inline constexpr Difference<bool> FULL_BUFFER_COUNTS_ITS_TERMINATOR{
    true, false,
    "Both store at most 1023 characters and the terminating zero. Wine then returns 1024; ours "
    "returns the 1023 characters stored, as wsprintfA is documented to."};
