// Pictures bound to catalog entries. A picture is read from disk once, through
// the handle registry, and shared by every object that shows it. A picture
// that cannot be loaded ends the game (the load throws).
#pragma once

#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"

// Has the pictures of `entries` that are not loaded yet decoded on another
// thread ahead of their first load, so that a later load takes them ready:
// the pictures the caller is about to show. Each call names every picture
// still wanted (see PrefetchImages).
void prefetchPictures(const std::vector<const ResourceEntry*>& entries);

// A whole picture.
class DX_Texture {
 public:
  DX_Texture() = default;
  explicit DX_Texture(const ResourceEntry& entry);
  virtual ~DX_Texture();
  DX_Texture(const DX_Texture&) = delete;
  DX_Texture& operator=(const DX_Texture&) = delete;

  // Takes the entry from the registry, loading it if nobody has; throws
  // std::runtime_error("Exception : DX_Texture::load") when it cannot.
  virtual void load(const ResourceEntry& entry);
  virtual void unload();
  virtual int width();
  virtual int height();
  // Both sizes; the platform's result (0, or -1 for a bad handle).
  virtual int size(int* width, int* height);
  // The platform handle drawn with: 0 while not loaded.
  virtual int handle();
  virtual void draw(int x, int y, int transparent);
  // A negative w or h mirrors the picture within the same box.
  virtual void drawStretched(int x, int y, int w, int h, int transparent);
  // Top-left, top-right, bottom-right and bottom-left corners onto points 1-4.
  virtual void drawQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int transparent);
  // The picture's point (cx, cy) onto (x, y), scaled by s and turned by a.
  virtual void drawRotated(int x, int y, int cx, int cy, double s, double a, int transparent, int mirror);
  // `triangles` textured triangles, (u, v) over the unit square of the picture.
  virtual void drawTriangles(PolygonVertex* vertices, int triangles, int transparent);

  bool loaded = false;
  // The handles drawn with, inside the entry's registry block; meaningful
  // only while loaded.
  const int* block = nullptr;
  const ResourceEntry* entry = nullptr;

 protected:
  // The entry held while loaded.
  HandleHold hold_;
};

// A picture cut into equal cells (chips), of which the current one is drawn.
class DX_DivTexture : public DX_Texture {
 public:
  DX_DivTexture() = default;
  // The whole picture as a single chip.
  explicit DX_DivTexture(const ResourceEntry& entry);
  DX_DivTexture(const ResourceEntry& entry, int count, int cols, int rows, int cellWidth, int cellHeight);
  // Cut::ByEntryGrid picks the constructor that cuts the picture by the grid
  // its catalog entry states, as `loadGrid`.
  enum class Cut { ByEntryGrid };
  DX_DivTexture(const ResourceEntry& entry, Cut);
  ~DX_DivTexture() override;

  // The whole picture as one chip.
  void load(const ResourceEntry& entry) override;
  // Cuts the picture by the grid its catalog entry states (an entry without
  // one is a whole picture, loaded as one chip); throws as the loads below.
  void loadGrid(const ResourceEntry& entry);
  // Cuts the picture into `count` chips, row by row; throws
  // std::runtime_error("Exception : DX_DivTexture::load") when it cannot.
  virtual void load(const ResourceEntry& entry, int count, int cols, int rows, int cellWidth, int cellHeight);
  // The current chip's handle: -1 while not loaded, and -1 for a chip past
  // the cells of the entry's first cut (a later load with a bigger grid).
  int handle() override;
  // Remaps (u, v) from one chip into the current chip of the whole sheet,
  // writing them back into `vertices`, then draws.
  void drawTriangles(PolygonVertex* vertices, int triangles, int transparent) override;
  // Picks the chip drawn next: only while loaded, and only coordinates inside
  // the grid; others keep their old value.
  void setChip(int c, int r);

  int count = 0;
  int cols = 0;
  int rows = 0;
  int col = 0;
  int row = 0;
};
