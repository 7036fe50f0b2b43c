#include "frame/DX_Texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <stdexcept>
#include <vector>

#include "frame/HandleRegistry.h"

namespace {

// The exception's text says only which loader failed; the player also needs
// to know which file, and what to do about it.
void reportMissingPicture(const ResourceEntry& e) {
  ReportToPlayer("The picture \"" + e.path +
                 "\" is missing, unreadable or too small; the game folder is incomplete. "
                 "Rebuild it with scripts/run.");
}

// What a picture loader keeps in a registry slot: the handles objects draw
// with. A plain picture has one, a divided sheet one per cell.
class PictureBlock : public HandleBlock {
 public:
  virtual const int* cells() const = 0;
  virtual int cellCount() const = 0;
};

// A whole picture: one platform handle.
class ImageBlock final : public PictureBlock {
 public:
  explicit ImageBlock(int handle) : handle_(handle) {}
  void releaseHandles() override { DeleteImageHandle(handle_); }
  const int* cells() const override { return &handle_; }
  int cellCount() const override { return 1; }

 private:
  int handle_;
};

// A divided sheet: count, columns, rows, cell width, cell height, then the
// count cell handles, as the first loader cut it.
class DividedImageBlock final : public PictureBlock {
 public:
  static constexpr int kHeader = 5;

  explicit DividedImageBlock(int count)
      : ints_(static_cast<std::size_t>(kHeader + std::max(count, 0)), 0) {}
  void setHeader(int count, int cols, int rows, int w, int h) {
    ints_[0] = count;
    ints_[1] = cols;
    ints_[2] = rows;
    ints_[3] = w;
    ints_[4] = h;
  }
  int* handles() { return ints_.data() + kHeader; }
  void releaseHandles() override {
    for (int k = 0; k < cellCount(); ++k) DeleteImageHandle(cells()[k]);
  }
  const int* cells() const override { return ints_.data() + kHeader; }
  int cellCount() const override { return static_cast<int>(ints_.size()) - kHeader; }

 private:
  std::vector<int> ints_;
};

}  // namespace

void prefetchPictures(const std::vector<const ResourceEntry*>& entries) {
  std::vector<std::string> paths;
  for (const ResourceEntry* e : entries) {
    if (e != nullptr && !HandleRegistry::instance().slot(e->slot).block) paths.push_back(e->path);
  }
  PrefetchImages(paths);
}

// ---- DX_Texture ---------------------------------------------------------------

DX_Texture::DX_Texture(const ResourceEntry& e) { load(e); }

DX_Texture::~DX_Texture() = default;

void DX_Texture::load(const ResourceEntry& e) {
  unload();
  entry = &e;
  const PictureBlock* taken = hold_.acquire<PictureBlock>(e, [&]() -> std::unique_ptr<PictureBlock> {
    const int handle = LoadImageToHandle(e.path.c_str());
    if (handle == -1) {
      reportMissingPicture(e);
      return nullptr;
    }
    return std::make_unique<ImageBlock>(handle);
  });
  if (!taken) throw std::runtime_error("Exception : DX_Texture::load");
  block = taken->cells();
  loaded = true;
}

void DX_Texture::unload() {
  hold_.release();
  loaded = false;
}

int DX_Texture::width() {
  int w = 0;
  int h = 0;
  GetImageSize(handle(), &w, &h);
  return w;
}

int DX_Texture::height() {
  int w = 0;
  int h = 0;
  GetImageSize(handle(), &w, &h);
  return h;
}

int DX_Texture::size(int* width, int* height) { return GetImageSize(handle(), width, height); }

int DX_Texture::handle() { return loaded ? block[0] : 0; }

void DX_Texture::draw(int x, int y, int transparent) { DrawImage(x, y, handle(), transparent); }

void DX_Texture::drawStretched(int x, int y, int w, int h, int transparent) {
  DrawImageStretched(x, y, x + w, y + h, handle(), transparent);
}

void DX_Texture::drawQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int transparent) {
  DrawImageQuad(x1, y1, x2, y2, x3, y3, x4, y4, handle(), transparent);
}

void DX_Texture::drawRotated(int x, int y, int cx, int cy, double s, double a, int transparent, int mirror) {
  DrawImageRotated(x, y, cx, cy, s, a, handle(), transparent, mirror);
}

void DX_Texture::drawTriangles(PolygonVertex* vertices, int triangles, int transparent) {
  DrawImageTriangles(vertices, triangles, handle(), transparent);
}

// ---- DX_DivTexture ------------------------------------------------------------

DX_DivTexture::DX_DivTexture(const ResourceEntry& e) { load(e); }

DX_DivTexture::DX_DivTexture(const ResourceEntry& e, int n, int c, int r, int cellWidth, int cellHeight) {
  load(e, n, c, r, cellWidth, cellHeight);
}

DX_DivTexture::DX_DivTexture(const ResourceEntry& e, Cut) { loadGrid(e); }

DX_DivTexture::~DX_DivTexture() = default;

void DX_DivTexture::load(const ResourceEntry& e) {
  DX_Texture::load(e);
  count = cols = rows = 1;
  col = row = 0;
}

void DX_DivTexture::loadGrid(const ResourceEntry& e) {
  const SheetGrid& grid = e.grid;
  if (!grid.isSheet()) {
    load(e);
    return;
  }
  load(e, grid.count, grid.cols, grid.rows, grid.cellWidth, grid.cellHeight);
}

void DX_DivTexture::load(const ResourceEntry& e, int n, int c, int r, int cellWidth, int cellHeight) {
  unload();
  count = n;
  entry = &e;
  // A sheet already in the slot is shared whatever grid its first loader cut.
  const PictureBlock* taken = hold_.acquire<PictureBlock>(e, [&]() -> std::unique_ptr<PictureBlock> {
    auto made = std::make_unique<DividedImageBlock>(n);
    if (LoadImageDivided(e.path.c_str(), n, c, r, cellWidth, cellHeight, made->handles()) != 0) {
      reportMissingPicture(e);
      return nullptr;
    }
    made->setHeader(n, c, r, cellWidth, cellHeight);
    return made;
  });
  if (!taken) throw std::runtime_error("Exception : DX_DivTexture::load");
  block = taken->cells();
  loaded = true;
  cols = c;
  rows = r;
  col = row = 0;
}

int DX_DivTexture::handle() {
  if (!loaded) return -1;
  // A second loader with a bigger grid than the first one's must not read
  // past the cells that the first one made.
  const auto* shared = dynamic_cast<const PictureBlock*>(hold_.block());
  const int chip = row * cols + col;
  if (!shared || chip < 0 || chip >= shared->cellCount()) return -1;
  return block[chip];
}

void DX_DivTexture::drawTriangles(PolygonVertex* vertices, int triangles, int transparent) {
  // An unloaded sheet has no grid; its coordinates are left as they are and
  // nothing is drawn (handle -1).
  if (cols > 0 && rows > 0 && vertices) {
    const float across = static_cast<float>(cols);
    const float down = static_cast<float>(rows);
    for (int i = 0; i < 3 * triangles; ++i) {
      vertices[i].u = (vertices[i].u + static_cast<float>(col)) / across;
      vertices[i].v = (vertices[i].v + static_cast<float>(row)) / down;
    }
  }
  DrawImageTriangles(vertices, triangles, handle(), transparent);
}

void DX_DivTexture::setChip(int c, int r) {
  if (!loaded) return;
  if (c >= 0 && c < cols) col = c;
  if (r >= 0 && r < rows) row = r;
}
