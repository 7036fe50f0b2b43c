// Pictures by handle. A handle names a whole picture or one cell of a divided
// sheet; every handle of a sheet shares its pixels.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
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

  // Queues `paths` for decoding on the store's own thread, in their order,
  // so that the first `load` or `loadDivided` of each takes the picture
  // ready, or waits for the rest of its decoding, or decodes it itself when
  // the thread has not begun it. The result is the same picture, and a
  // missing or undecodable file fails that load as it would have. What an
  // earlier call queued and no load took is dropped unless `paths` names it
  // again: each call names every picture still wanted.
  void prefetch(const std::vector<std::string>& paths);
  // Drops every picture queued or decoded ahead, waiting for the one being
  // decoded.
  void dropPrefetched();

 private:
  struct Entry {
    std::shared_ptr<Image> image;
    TextureView view;
  };
  int add(std::shared_ptr<Image> image, int x, int y, int w, int h);
  // The picture decoded ahead for `path`, or decoded now.
  std::shared_ptr<Image> decode(const std::string& path);
  void decodeAhead(std::stop_token stop);

  struct Ahead {
    enum class State { Queued, Decoding, Done } state = State::Queued;
    std::shared_ptr<Image> image;
  };

  std::map<int, Entry> entries_;
  int nextHandle_ = 1;
  // The pictures decoded ahead and the thread that decodes them, which
  // alone sets an entry Decoding and then Done; nothing else removes an
  // entry while it is Decoding. Guarded by `aheadMutex_`.
  std::mutex aheadMutex_;
  std::condition_variable_any aheadChanged_;
  std::map<std::string, Ahead> ahead_;
  std::deque<std::string> aheadQueue_;
  // Declared last: a store going away stops the thread, after the picture
  // it is decoding, before anything else of the store goes.
  std::jthread aheadThread_;
};

}  // namespace platform
