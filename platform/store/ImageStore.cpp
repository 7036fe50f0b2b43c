#include "platform/store/ImageStore.h"

#include <chrono>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Drawing reads only the keyed and opaque texels, so the store lets go of
// the pixels as decoded, and of the opaque texels until a draw needs them.
std::shared_ptr<Image> decodeForDrawing(const std::string& path) {
  std::shared_ptr<Image> image = decodeImageFile(path, false);
  if (image) image->deferOpaque();
  return image;
}

}  // namespace

int ImageStore::add(std::shared_ptr<Image> image, int x, int y, int w, int h) {
  const int handle = nextHandle_++;
  Entry entry{std::move(image), {}};
  entry.view = TextureView{entry.image.get(), x, y, w, h};
  entries_.emplace(handle, std::move(entry));
  return handle;
}

std::shared_ptr<Image> ImageStore::decode(const std::string& path) {
  const auto ahead = prefetched_.find(path);
  if (ahead == prefetched_.end()) return decodeForDrawing(path);
  std::shared_ptr<Image> image = ahead->second.get();
  prefetched_.erase(ahead);
  return image;
}

int ImageStore::load(const std::string& path) {
  std::shared_ptr<Image> image = decode(path);
  if (!image) return -1;
  const int w = image->width;
  const int h = image->height;
  return add(std::move(image), 0, 0, w, h);
}

int ImageStore::loadDivided(const std::string& path, int count, int cols, int rows, int w, int h,
                            int* handles) {
  if (count <= 0 || cols <= 0 || rows <= 0 || w <= 0 || h <= 0 || !handles) return -1;
  if (count > cols * rows) return -1;
  std::shared_ptr<Image> image = decode(path);
  // A sheet too small for its grid would give cells that read past it.
  if (!image || image->width < cols * w || image->height < rows * h) return -1;
  for (int k = 0; k < count; ++k) handles[k] = add(image, (k % cols) * w, (k / cols) * h, w, h);
  return 0;
}

int ImageStore::remove(int handle) { return entries_.erase(handle) ? 0 : -1; }

const TextureView* ImageStore::find(int handle) const {
  const auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : &it->second.view;
}

const TextureView* ImageStore::findForDrawing(int handle, bool transparent) {
  const auto it = entries_.find(handle);
  if (it == entries_.end()) return nullptr;
  if (!transparent) it->second.image->restoreOpaque();
  return &it->second.view;
}

void ImageStore::clear() {
  entries_.clear();
  nextHandle_ = 1;
}

void ImageStore::prefetch(const std::vector<std::string>& paths) {
  const std::set<std::string> wanted(paths.begin(), paths.end());
  // Only finished leftovers go: dropping one still decoding would wait for
  // it here.
  for (auto it = prefetched_.begin(); it != prefetched_.end();) {
    const bool finished = it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    it = !wanted.contains(it->first) && finished ? prefetched_.erase(it) : std::next(it);
  }
  prepareImageDecoder();
  for (const std::string& path : wanted) {
    if (prefetched_.contains(path)) continue;
    try {
      prefetched_.emplace(path, std::async(std::launch::async, decodeForDrawing, path));
    } catch (const std::system_error&) {
      // No thread to be had: the first load decodes the picture itself.
    }
  }
}

void ImageStore::dropPrefetched() { prefetched_.clear(); }

}  // namespace platform
