// Makes every picture, sound, music track and event script the game loads and
// writes them into the working folder at their catalog paths.
//
//   asset_generator <game folder> <script source folder> [contact sheet.png]
//
// Everything is drawn and synthesised from fixed seeds, so two runs write the
// same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/AssetGenerator.h"

namespace {

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A sheet drawn to another size than its catalog grid would be cut wrongly
// by the game.
bool fitsItsGrid(const assetgen::PictureAsset& p) {
  const SheetGrid& grid = resource(p.slot).grid;
  if (!grid.isSheet()) return true;
  const int width = grid.cols * grid.cellWidth;
  const int height = grid.rows * grid.cellHeight;
  if (p.picture.width() == width && p.picture.height() == height) return true;
  std::fprintf(stderr, "asset_generator: slot %d (%s) is %d x %d, but its catalog grid needs %d x %d\n", p.slot,
               assetgen::catalogPath(p.slot), p.picture.width(), p.picture.height(), width, height);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <game folder> <script source folder> [contact sheet.png]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path gameFolder = argv[1];
  std::string error;
  if (!assetgen::openLettering(error)) {
    std::fprintf(stderr, "asset_generator: %s\n", error.c_str());
    return 1;
  }

  std::vector<bool> made(assetgen::kCatalogEntries, false);
  bool ok = true;
  const auto target = [&](int slot) {
    const fs::path path = gameFolder / assetgen::catalogPath(slot);
    fs::create_directories(path.parent_path());
    if (made[static_cast<std::size_t>(slot)]) {
      std::fprintf(stderr, "asset_generator: slot %d made twice\n", slot);
      ok = false;
    }
    made[static_cast<std::size_t>(slot)] = true;
    return path;
  };

  // Scripts first: a missing source is the likeliest failure and is reported
  // before seconds of drawing.
  std::vector<assetgen::FileAsset> files;
  if (!assetgen::makeScripts(argv[2], files, error)) {
    std::fprintf(stderr, "asset_generator: %s\n", error.c_str());
    return 1;
  }
  const std::vector<assetgen::PictureAsset> pictures = assetgen::drawPictures();
  for (const auto& p : pictures) {
    const fs::path path = target(p.slot);
    if (!fitsItsGrid(p)) ok = false;
    if (!assetgen::writePicture(path.string(), p.picture)) {
      std::fprintf(stderr, "asset_generator: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  for (auto& s : assetgen::makeSounds()) files.push_back(std::move(s));
  for (auto& m : assetgen::makeMusic()) files.push_back(std::move(m));
  for (const auto& f : files) {
    const fs::path path = target(f.slot);
    if (!writeBytes(path, f.bytes)) {
      std::fprintf(stderr, "asset_generator: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  for (int slot = 0; slot < assetgen::kCatalogEntries; ++slot) {
    if (!made[static_cast<std::size_t>(slot)]) {
      std::fprintf(stderr, "asset_generator: nothing makes slot %d (%s)\n", slot, assetgen::catalogPath(slot));
      ok = false;
    }
  }
  fs::create_directories(gameFolder / "save");
  if (argc > 3 && !assetgen::writePicture(argv[3], assetgen::contactSheet(pictures))) {
    std::fprintf(stderr, "asset_generator: cannot write %s\n", argv[3]);
    ok = false;
  }
  assetgen::closeLettering();
  return ok ? 0 : 1;
}
