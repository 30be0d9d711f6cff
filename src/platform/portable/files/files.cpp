#include "platform/portable/files/files.h"

#include <sys/stat.h>

#include <cstdio>

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
  if (existing == nullptr || target == nullptr) return FALSE;
  struct stat info {};
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && stat(target, &info) == 0) return FALSE;
  // rename() replaces the target atomically, as the Windows call does with the flag.
  return std::rename(existing, target) == 0 ? TRUE : FALSE;
}
