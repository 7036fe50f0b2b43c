// The parts of the asset generator: each kind of asset is made by its own
// file and handed to main() as finished bytes or pictures keyed by catalog slot.
#pragma once

#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "tools/AssetKit.h"

namespace assetgen {

inline constexpr int kCatalogEntries = ResourceCatalog::kEntries;
// The working-folder path of a catalog slot.
inline const char* catalogPath(int slot) { return resource(slot).path.c_str(); }
// The entry `n` places after `first`, for runs of numbered entries (faces,
// grades of one monster, dungeon title cards).
constexpr AssetId nth(AssetId first, int n) { return static_cast<AssetId>(slotOf(first) + n); }

struct PictureAsset {
  int slot = 0;
  Picture picture;
  // The cell grid of the picture's catalog entry (1 x 1 for whole pictures).
  int cols = 1;
  int rows = 1;
};

struct FileAsset {
  int slot = 0;
  std::string bytes;
};

std::vector<PictureAsset> drawPictures();
std::vector<FileAsset> makeSounds();
std::vector<FileAsset> makeMusic();
// Event scripts from the UTF-8 sources in `sourceFolder`; false with a message
// when a source is missing or cannot be converted.
bool makeScripts(const std::string& sourceFolder, std::vector<FileAsset>& out, std::string& error);
Picture contactSheet(const std::vector<PictureAsset>& pictures);

}  // namespace assetgen
