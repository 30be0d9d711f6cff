#include "render/staged_output.h"

#include <chrono>

namespace fs = std::filesystem;

namespace {

// The outermost of `directory` and its parents that does not exist yet; empty if it exists.
fs::path FirstMissing(const fs::path& directory) {
  fs::path missing;
  for (fs::path p = fs::absolute(directory); !p.empty() && !fs::exists(p); p = p.parent_path()) {
    missing = p;
    if (p == p.parent_path()) break;
  }
  return missing;
}

std::string StagingName() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return ".tintflux-render-" + std::to_string(stamp);
}

}  // namespace

StagedOutput::StagedOutput(const fs::path& directory)
    : directory(directory), createdRoot(FirstMissing(directory)) {
  try {
    fs::create_directories(directory);
    staging = directory / StagingName();
    fs::create_directory(staging);
  } catch (...) {
    Discard();
    throw;
  }
}

StagedOutput::~StagedOutput() {
  if (!committed) Discard();
}

std::string StagedOutput::StagePath(const std::string& name) {
  names.push_back(name);
  return (staging / name).string();
}

void StagedOutput::Commit() {
  for (const std::string& name : names) fs::rename(staging / name, directory / name);
  fs::remove(staging);
  committed = true;
}

void StagedOutput::Discard() noexcept {
  std::error_code ignored;
  if (!staging.empty()) fs::remove_all(staging, ignored);
  if (!createdRoot.empty()) fs::remove_all(createdRoot, ignored);
}
