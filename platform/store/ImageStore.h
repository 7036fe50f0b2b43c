// Pictures by handle. A handle names a whole picture or one cell of a divided
// sheet; every handle of a sheet shares its pixels.
#pragma once

#include <map>
#include <memory>
#include <string>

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
  // Forgets every picture; handles are counted from 1 again.
  void clear();

 private:
  struct Entry {
    std::shared_ptr<Image> image;
    TextureView view;
  };
  int add(std::shared_ptr<Image> image, int x, int y, int w, int h);

  std::map<int, Entry> entries_;
  int nextHandle_ = 1;
};

}  // namespace platform
