#include "platform/MediaLibraries.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// A library by the name its package installs it under, and that package.
struct LibraryFile {
  const char* name;
  const char* package;
};
constexpr LibraryFile kPictureFile{"libSDL2_image-2.0.so.0", "libsdl2-image-2.0-0"};
constexpr LibraryFile kFontFile{"libSDL2_ttf-2.0.so.0", "libsdl2-ttf-2.0-0"};
constexpr LibraryFile kSoundFile{"libSDL2_mixer-2.0.so.0", "libsdl2-mixer-2.0-0"};
constexpr LibraryFile kRasteriserFile{"libfreetype.so.6", "libfreetype6"};

// Finds each of the table's functions in `library`; the name of the first
// one missing, or nullptr.
#define PLATFORM_FIND(name)                                                   \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(library, #name)); \
  if (table.name == nullptr) return #name;
#define PLATFORM_FINDER(Table, FUNCTIONS)            \
  const char* findAll(void* library, Table& table) { \
    FUNCTIONS(PLATFORM_FIND)                         \
    return nullptr;                                  \
  }
PLATFORM_FINDER(PictureLibrary, PLATFORM_PICTURE_FUNCTIONS)
PLATFORM_FINDER(FontLibrary, PLATFORM_FONT_FUNCTIONS)
PLATFORM_FINDER(SoundLibrary, PLATFORM_SOUND_FUNCTIONS)
PLATFORM_FINDER(GlyphRasteriser, PLATFORM_RASTERISER_FUNCTIONS)
#undef PLATFORM_FINDER
#undef PLATFORM_FIND

// Opens `file` and finds each of the table's functions in it. The library
// stays loaded for the rest of the process. In the error, the remedy goes on
// a line of its own: a message box keeps each line in one piece, and the
// reason can hold a long path.
template <typename Table>
bool loadTable(const LibraryFile& file, Table& table, std::string& error) {
  void* library = dlopen(file.name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load ") + file.name + " (" + (reason ? reason : "not found") +
            "):\ninstall the Debian package " + file.package;
    return false;
  }
  const char* missing = findAll(library, table);
  if (missing != nullptr) {
    error = std::string(file.name) + " lacks " + missing + ":\ninstall the Debian package " + file.package +
            " in a newer version";
    return false;
  }
  return true;
}

bool loadAll(MediaLibraries& libraries, std::string& error) {
  if (!loadTable(kPictureFile, libraries.picture, error) ||
      !loadTable(kRasteriserFile, libraries.rasteriser, error) ||
      !loadTable(kFontFile, libraries.font, error)) {
    return false;
  }
  // The PNG decoder sets itself up on its first use without a lock; here it
  // is set up before any thread decodes.
  libraries.picture.IMG_Init(IMG_INIT_PNG);
  return true;
}

struct Loader {
  std::mutex mutex;
  std::thread thread;  // the load under way, if any
  bool done = false;
  bool loaded = false;
  std::string error;
  MediaLibraries libraries;
  std::atomic<const MediaLibraries*> ready{nullptr};

  // Called with the mutex held.
  void finish() {
    if (done) return;
    if (thread.joinable()) {
      thread.join();
    } else {
      loaded = loadAll(libraries, error);
    }
    done = true;
    if (loaded) ready.store(&libraries, std::memory_order_release);
  }
};

// Never destroyed: the platform's own static objects call the libraries
// while they are torn down at exit.
Loader& loader() {
  static Loader& instance = *new Loader;
  return instance;
}

}  // namespace

void settleSdlProcessorFeatures() {
  static std::once_flag settled;
  std::call_once(settled, [] { SDL_HasSSE2(); });
}

void beginLoadingMediaLibraries() {
  settleSdlProcessorFeatures();
  Loader& l = loader();
  const std::lock_guard<std::mutex> hold(l.mutex);
  if (l.done || l.thread.joinable()) return;
  try {
    l.thread = std::thread([&l] { l.loaded = loadAll(l.libraries, l.error); });
  } catch (const std::system_error&) {
    // No thread: the first use loads them.
  }
}

const MediaLibraries* mediaLibraries(std::string* error) {
  Loader& l = loader();
  if (const MediaLibraries* ready = l.ready.load(std::memory_order_acquire)) return ready;
  const std::lock_guard<std::mutex> hold(l.mutex);
  l.finish();
  if (!l.loaded && error != nullptr) *error = l.error;
  return l.loaded ? &l.libraries : nullptr;
}

const SoundLibrary* loadSoundLibrary(std::string* error) {
  // Never destroyed, as the loader is not.
  struct Load {
    bool loaded = false;
    std::string error;
    SoundLibrary library;
  };
  static const Load& load = *[] {
    auto* made = new Load;
    made->loaded = loadTable(kSoundFile, made->library, made->error);
    return made;
  }();
  if (!load.loaded && error != nullptr) *error = load.error;
  return load.loaded ? &load.library : nullptr;
}

namespace {

template <typename Table>
const Table& orEnd(const Table* table, const std::string& error) {
  if (table == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return *table;
}

}  // namespace

const MediaLibraries& loadedMediaLibraries() {
  std::string error;
  const MediaLibraries* libraries = mediaLibraries(&error);
  return orEnd(libraries, error);
}

const SoundLibrary& loadedSoundLibrary() {
  std::string error;
  const SoundLibrary* library = loadSoundLibrary(&error);
  return orEnd(library, error);
}

}  // namespace platform
