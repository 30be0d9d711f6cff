// A folder opened once, by its path at that moment: files made, renamed and removed in it stay in
// that folder even when its path, or a link on the way, is changed to lead elsewhere meanwhile.
// A link to a folder opens the folder it leads to.
#pragma once

#include <memory>
#include <string>

namespace portable {

class Folder {
 public:
  // The folder at `path` ("" for the current one), or null with errno saying why.
  static std::unique_ptr<Folder> Open(const std::string& path);
  // The folder of the file at `path`, with the file's `name` in it; null with errno.
  static std::unique_ptr<Folder> OpenParent(const std::string& path, std::string& name);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Makes the names made, renamed and removed in it survive a power cut; false with errno.
  // Windows keeps a folder's entries durable itself.
  bool Flush() const;

#ifdef _WIN32
  // The folder's path with its separator, "" for the current folder: Windows names files by path.
  const std::string& Prefix() const { return prefix; }
#else
  int Descriptor() const { return descriptor; }
#endif

 private:
#ifdef _WIN32
  explicit Folder(std::string prefix) : prefix(std::move(prefix)) {}
  std::string prefix;
#else
  explicit Folder(int descriptor) : descriptor(descriptor) {}
  int descriptor;
#endif
};

}  // namespace portable
