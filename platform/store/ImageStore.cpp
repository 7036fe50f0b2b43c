#include "platform/store/ImageStore.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/MediaLibraries.h"

namespace platform {

namespace {

// Pictures decoded ahead are known by their full path: one named relative to
// another working folder is another file.
std::string fullPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(path, ignored);
  return full.empty() ? path : full.lexically_normal().string();
}

}  // namespace

int ImageStore::add(std::shared_ptr<Image> image, int x, int y, int w, int h) {
  const int handle = nextHandle_++;
  Entry entry{std::move(image), {}};
  entry.view = TextureView{entry.image.get(), x, y, w, h};
  entries_.emplace(handle, std::move(entry));
  return handle;
}

// Drawing reads only the keyed and opaque texels, so the store lets go of
// the pixels as decoded, and of the opaque texels until a draw needs them.
std::shared_ptr<Image> ImageStore::decode(const std::string& path) {
  std::unique_lock lock(aheadMutex_);
  const auto ahead = ahead_.empty() ? ahead_.end() : ahead_.find(fullPath(path));
  if (ahead == ahead_.end() || ahead->second.state == Ahead::State::Queued) {
    // Not begun: decoded here at once rather than after the thread's queue.
    if (ahead != ahead_.end()) ahead_.erase(ahead);
    lock.unlock();
    return decodeImageForDrawing(path);
  }
  aheadChanged_.wait(lock, [&] { return ahead->second.state == Ahead::State::Done; });
  std::shared_ptr<Image> image = std::move(ahead->second.image);
  ahead_.erase(ahead);
  return image;
}

void ImageStore::decodeAhead(std::stop_token stop) {
  std::unique_lock lock(aheadMutex_);
  // The wait answers true for a queue left when the store goes; it is not
  // decoded then.
  while (aheadChanged_.wait(lock, stop, [&] { return !aheadQueue_.empty(); }) && !stop.stop_requested()) {
    const std::string path = std::move(aheadQueue_.front());
    aheadQueue_.pop_front();
    const auto ahead = ahead_.find(path);
    // Taken or dropped since it was queued.
    if (ahead == ahead_.end() || ahead->second.state != Ahead::State::Queued) continue;
    ahead->second.state = Ahead::State::Decoding;
    lock.unlock();
    std::shared_ptr<Image> image = decodeImageForDrawing(path);
    lock.lock();
    ahead->second.image = std::move(image);
    ahead->second.state = Ahead::State::Done;
    aheadChanged_.notify_all();
  }
  lock.unlock();
  // A failed decoding leaves SDL's error message in memory of this thread,
  // which SDL gives back by itself only for threads it made.
  SDL_TLSCleanup();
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
  if (!aheadThread_.joinable()) {
    settleSdlProcessorFeatures();
    try {
      aheadThread_ = std::jthread([this](std::stop_token stop) { decodeAhead(stop); });
    } catch (const std::system_error&) {
      // No thread to be had: each picture is decoded at its first load.
      return;
    }
  }
  std::vector<std::string> full;
  for (const std::string& path : paths) full.push_back(fullPath(path));
  const std::set<std::string> wanted(full.begin(), full.end());
  const std::lock_guard lock(aheadMutex_);
  std::erase_if(ahead_, [&](const auto& ahead) {
    return ahead.second.state != Ahead::State::Decoding && !wanted.contains(ahead.first);
  });
  std::erase_if(aheadQueue_, [&](const std::string& path) { return !ahead_.contains(path); });
  for (const std::string& path : full) {
    if (ahead_.try_emplace(path).second) aheadQueue_.push_back(path);
  }
  aheadChanged_.notify_all();
}

void ImageStore::dropPrefetched() {
  std::unique_lock lock(aheadMutex_);
  aheadQueue_.clear();
  aheadChanged_.wait(lock, [&] {
    return std::none_of(ahead_.begin(), ahead_.end(),
                        [](const auto& ahead) { return ahead.second.state == Ahead::State::Decoding; });
  });
  ahead_.clear();
}

}  // namespace platform
