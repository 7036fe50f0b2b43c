// Pictures by handle. A handle names a whole picture or one cell of a divided
// sheet; every handle of a sheet shares its pixels.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Image.h"

namespace platform {

class ImageStore {
 public:
  // A handle > 0, or -1 when the file is missing or undecodable.
  int load(const std::string& path);
  // 0 and `count` handles, or -1 (nothing made) when the picture is missing,
  // undecodable, smaller than the grid, or the grid is not positive.
  int loadDivided(const std::string& path, int count, int cols, int rows, int w, int h,
                  int* handles);
  int remove(int handle);
  // nullptr for an unknown handle.
  const TextureView* find(int handle) const;
  // As `find`, with the texels a draw with or without the colour key reads
  // made ready.
  const TextureView* findForDrawing(int handle, bool transparent);
  // Forgets every picture; handles are counted from 1 again. Pictures being
  // decoded ahead stay for their first load.
  void clear();

  // Starts decoding `paths` on threads of their own, so that the first
  // `load` or `loadDivided` of each takes the picture ready, or waits only
  // for the rest of its decoding. The result is the same picture, and a
  // missing or undecodable file fails that load as it would have. Pictures
  // decoded ahead and not loaded by the next call are dropped then, unless
  // it names them again.
  void prefetch(const std::vector<std::string>& paths);
  // Drops every picture decoded ahead, waiting for those still decoding.
  void dropPrefetched();

 private:
  struct Entry {
    std::shared_ptr<Image> image;
    TextureView view;
  };
  int add(std::shared_ptr<Image> image, int x, int y, int w, int h);
  // The picture decoded ahead for `path`, or decoded now.
  std::shared_ptr<Image> decode(const std::string& path);

  std::map<int, Entry> entries_;
  int nextHandle_ = 1;
  // By path; declared last, so that a store going away waits for the
  // decodings still running before anything else of it goes.
  std::map<std::string, std::future<std::shared_ptr<Image>>> prefetched_;
};

}  // namespace platform
