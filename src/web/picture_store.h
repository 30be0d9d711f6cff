// What the page does with the program's pictures and its end (picture_store.js).
#pragma once

extern "C" {

// Keeps the folder of `path` in the browser's storage (IndexedDB) and returns once the pictures
// of earlier visits are back in it; from then on the page offers the picture at `path` for
// download whenever it is saved anew, and stores it. Without storage the folder lasts as long as
// the page.
void KeepPictures(const char* path);

// Tells the page that the program has ended with `exitCode`.
void ReportProgramEnded(int exitCode);
}
