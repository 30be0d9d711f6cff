// A one-line progress count on the standard error stream, shown only on a terminal and only once
// the work has taken longer than a moment, so quick runs and redirected output stay quiet.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>

class ProgressLine {
 public:
  ProgressLine(std::FILE* stream, int total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(int done);
  // Takes the line off the terminal, so that a message can follow; another thread may call it.
  void Clear();

 private:
  std::FILE* stream;
  int total;
  bool enabled;
  std::atomic<bool> shown = false;
  std::chrono::steady_clock::time_point start;
};
