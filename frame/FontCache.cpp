/*
 * Keeps one platform font per size 0-63 in a file-wide table, with a holder count per size, so
 * that the font is made by the first acquire and deleted by the last release. `select` copies a
 * held size's handle into the one current choice that `drawFormatText` draws with.
 */
#include "frame/FontCache.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Platform.h"

namespace {

struct Entry {
  int refCount = 0;
  int handle = 0;
};

Entry entries[FontCache::kSizes];
int selectedFont = 0;

bool validSize(int size) { return size >= 0 && size < FontCache::kSizes; }

}  // namespace

void FontCache::acquire(int size) {
  if (!validSize(size)) return;
  Entry& e = entries[size];
  // The post-increment tests the old count, so only the holder taking it from 0 to 1 creates the
  // font; three acquires of size 12 make one font.
  if (e.refCount++ == 0) e.handle = CreateFontToHandle(size);
}

void FontCache::release(int size) {
  if (!validSize(size) || entries[size].refCount == 0) return;
  Entry& e = entries[size];
  if (--e.refCount == 0) DeleteFontHandle(e.handle);
}

void FontCache::select(int size) {
  if (validSize(size) && entries[size].refCount != 0) selectedFont = entries[size].handle;
}

int FontCache::refCount(int size) { return validSize(size) ? entries[size].refCount : 0; }

int FontCache::handle(int size) { return validSize(size) ? entries[size].handle : 0; }

int FontCache::currentFont() { return selectedFont; }

// Forgets every holder without deleting any font.
void FontCache::clearCounts() {
  for (Entry& e : entries) e.refCount = 0;
}

void FontCache::deleteAll() {
  for (Entry& e : entries) {
    if (e.refCount > 0) DeleteFontHandle(e.handle);
    e.refCount = 0;
  }
}

void FontCache::reset() {
  for (Entry& e : entries) e = Entry{};
  selectedFont = 0;
}

void drawFormatText(int x, int y, int colour, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 255 bytes plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DrawTextWithFont(x, y, text, colour, selectedFont);
}
