// What the page does with the program's pictures and its end (picture_store.js).
#pragma once

extern "C" {

// Puts the picture of an earlier visit at `path`, if the browser's storage (IndexedDB) gives it
// back within a moment, and returns; from then on the page offers the picture at `path` for
// download whenever it is saved anew, and keeps it in the storage without the program waiting
// on it. Without storage the picture lasts as long as the page.
void KeepPictures(const char* path);

// Tells the page that the program has ended with `exitCode`.
void ReportProgramEnded(int exitCode);
}
