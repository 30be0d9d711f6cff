/* Loaded with LD_PRELOAD into the viewer, it hides some of the compositor's globals from the
 * registries in the process, as if the compositor did not offer them (comma-separated interface
 * names):
 *   TINTFLUX_HIDDEN_GLOBALS               from every registry: a compositor without them;
 *   TINTFLUX_HIDDEN_FROM_PROGRAM_GLOBALS  from the program's own registries alone (those whose
 *                                         listener is the program's code), while SDL and the
 *                                         graphics driver see them: a compositor without them
 *                                         whose windows SDL's renderer can still show (where a
 *                                         GPU's buffers stand in for shared memory, say). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

/* A registry, the listener it was given, and whether that is the program's. */
struct kept {
  struct wl_registry* registry;
  const struct wl_registry_listener* listener;
  int programs;
  struct kept* next;
};

static struct kept* registries;

static int named(const char* variable, const char* interface) {
  const char* names = getenv(variable);
  const size_t length = strlen(interface);
  for (const char* at = names; at != NULL && *at != '\0';) {
    const char* end = strchrnul(at, ',');
    if ((size_t)(end - at) == length && strncmp(at, interface, length) == 0) return 1;
    at = *end == ',' ? end + 1 : end;
  }
  return 0;
}

struct search {
  uintptr_t address;
  int inside;
};

/* The first object dl_iterate_phdr reports is the program itself. */
static int first_object_holds(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  struct search* search = data;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
    const uintptr_t start = info->dlpi_addr + segment->p_vaddr;
    if (segment->p_type == PT_LOAD && search->address >= start &&
        search->address < start + segment->p_memsz) {
      search->inside = 1;
    }
  }
  return 1;
}

static int in_the_program(uintptr_t code) {
  struct search search = {code, 0};
  dl_iterate_phdr(first_object_holds, &search);
  return search.inside;
}

static const struct kept* kept_of(struct wl_registry* registry) {
  struct kept* k = registries;
  while (k->registry != registry) k = k->next;
  return k;
}

static void announced(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  const struct kept* k = kept_of(registry);
  if (named("TINTFLUX_HIDDEN_GLOBALS", interface) ||
      (k->programs && named("TINTFLUX_HIDDEN_FROM_PROGRAM_GLOBALS", interface))) {
    return;
  }
  k->listener->global(data, registry, name, interface, version);
}

static void withdrawn(void* data, struct wl_registry* registry, uint32_t name) {
  kept_of(registry)->listener->global_remove(data, registry, name);
}

static const struct wl_registry_listener filtering_listener = {announced, withdrawn};
static const struct wl_registry_listener* const filtering = &filtering_listener;

int wl_proxy_add_listener(struct wl_proxy* proxy, void (**implementation)(void), void* data) {
  static int (*next)(struct wl_proxy*, void (**)(void), void*);
  if (next == NULL)
    next = (int (*)(struct wl_proxy*, void (**)(void), void*))dlsym(RTLD_NEXT,
                                                                    "wl_proxy_add_listener");
  const struct wl_registry_listener* listener = (const void*)implementation;
  if (strcmp(wl_proxy_get_class(proxy), "wl_registry") == 0) {
    struct kept* k = malloc(sizeof *k);
    /* Newest first: a registry made where a destroyed one was is found before it. */
    *k = (struct kept){(struct wl_registry*)proxy, listener,
                       in_the_program((uintptr_t)listener->global), registries};
    registries = k;
    implementation = (void (**)(void))filtering;
  }
  return next(proxy, implementation, data);
}
