// The process entry of the web build: the windows go to the page's canvas display, the saved
// pictures are kept in the browser's storage and offered by the page, and the page is told how
// the program ended. Like the Windows start-up, it runs WinMain with the usual instance handle;
// a page has no command line.
#include <emscripten/emscripten.h>

#include "app/show_controller.h"
#include "platform/portable/drivers/canvas/canvas_display.h"
#include "platform/portable/startup/run_win_main.h"
#include "web/picture_store.h"

// The number of the pattern on show, for the page's description of the picture.
extern "C" EMSCRIPTEN_KEEPALIVE int PatternOnShow() { return CurrentPattern; }

int main() {
  KeepPictures(PicturePath);
  char commandLine[] = "";
  const int result = portable::RunWinMain(portable::OpenCanvasDisplay(), commandLine);
  ReportProgramEnded(result);
  return result;
}
