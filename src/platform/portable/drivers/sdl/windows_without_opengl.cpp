#include "platform/portable/drivers/sdl/windows_without_opengl.h"

#include <SDL_vulkan.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The layout and the results of Vulkan's instance functions, as every loader gives them.
constexpr std::size_t EXTENSION_NAME_SIZE = 256;
struct ExtensionProperties {
  char extensionName[EXTENSION_NAME_SIZE];
  std::uint32_t specVersion;
};
constexpr std::int32_t SUCCESS = 0;
constexpr std::int32_t INCOMPLETE = 5;
constexpr std::int32_t LAYER_NOT_PRESENT = -6;

constexpr ExtensionProperties SURFACE_EXTENSIONS[] = {{"VK_KHR_surface", 25},
                                                      {"VK_KHR_wayland_surface", 6}};

std::int32_t EnumerateInstanceExtensionProperties(const char* layer, std::uint32_t* count,
                                                  ExtensionProperties* properties) {
  constexpr auto offered = static_cast<std::uint32_t>(std::size(SURFACE_EXTENSIONS));
  if (layer != nullptr) return LAYER_NOT_PRESENT;
  if (properties == nullptr) {
    *count = offered;
    return SUCCESS;
  }
  const std::uint32_t given = std::min(*count, offered);
  std::copy_n(SURFACE_EXTENSIONS, given, properties);
  *count = given;
  return given < offered ? INCOMPLETE : SUCCESS;
}

}  // namespace

// The loader's one entry point, found by SDL in the program itself: the library SDL is told to
// load is "", the program (its build exports this one name, drivers/sdl/CMakeLists.txt).
using VoidFunction = void (*)();
extern "C" VoidFunction vkGetInstanceProcAddr(void* instance, const char* name);
extern "C" VoidFunction vkGetInstanceProcAddr(void* instance, const char* name) {
  if (instance == nullptr && std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0) {
    return reinterpret_cast<VoidFunction>(&EnumerateInstanceExtensionProperties);
  }
  return nullptr;
}

namespace portable {

bool OfferWindowsWithoutOpenGl() { return SDL_Vulkan_LoadLibrary("") == 0; }

}  // namespace portable
