// One picture showing every generated picture, labelled with its slot number
// and with its cells outlined, for reviewing all the art at a glance.
#include <algorithm>
#include <string>

#include "tools/AssetGenerator.h"

namespace assetgen {

namespace {

// Places pictures left to right in rows on a 2400-pixel-wide sheet, starting a new row when the
// next picture would pass the right edge less the gap. Each picture is then copied in under an
// 18-pixel band holding its slot number, and every cell gets a one-pixel outline in the grid
// colour. A picture taller than 704 pixels is folded into side-by-side columns 4 pixels apart.
// Each fold holds a whole number of cell rows.
constexpr int kSheetWidth = 2400;
constexpr int kGap = 10;
constexpr int kLabel = 18;
// Tall sheets are shown folded into columns of at most this height.
constexpr int kMaxTile = 704;

}  // namespace

// Worked case: a 200 × 2200 picture of 2 × 22 cells has cellH 100, so 7 rows fit in 704. That
// gives 4 folds of 700 pixels and a width of 4 × 200 + 3 × 4 = 812. A cell taller than 704 still
// gets one row per fold.
Picture contactSheet(const std::vector<PictureAsset>& pictures) {
  struct Place {
    const PictureAsset* asset;
    int x, y, w, h;
    int folds;
    int foldHeight;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const PictureAsset& a : pictures) {
    const int cellH = a.picture.height() / a.rows;
    // Fold after a whole number of cell rows.
    const int rowsPerFold = std::max(1, kMaxTile / cellH);
    const int folds = (a.rows + rowsPerFold - 1) / rowsPerFold;
    const int foldHeight = std::min(a.rows, rowsPerFold) * cellH;
    const int w = a.picture.width() * folds + 4 * (folds - 1);
    const int h = foldHeight + kLabel;
    if (x + w + kGap > kSheetWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({&a, x, y, w, h, folds, foldHeight});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  // The height is known only after placing: the top of the last row, plus its tallest entry, plus
  // one gap.
  Picture sheet(kSheetWidth, y + rowHeight + kGap, Rgb{40, 44, 52});
  const Rgb grid{255, 0, 255};
  for (const Place& pl : places) {
    const PictureAsset& a = *pl.asset;
    const Mask label = letters(std::to_string(a.slot), 14);
    stamp(sheet, label, pl.x, pl.y + 1, Rgb{255, 255, 160}, Rgb{255, 220, 120}, kInk, 0);
    const int cellW = a.picture.width() / a.cols;
    const int cellH = a.picture.height() / a.rows;
    const int rowsPerFold = pl.foldHeight / cellH;
    // Pixel row py goes to fold py / foldHeight, at offset py % foldHeight below the label; the
    // last fold may be shorter than the others.
    for (int py = 0; py < a.picture.height(); ++py) {
      const int fold = py / pl.foldHeight;
      const int ty = pl.y + kLabel + py % pl.foldHeight;
      const int tx0 = pl.x + fold * (a.picture.width() + 4);
      for (int px = 0; px < a.picture.width(); ++px) sheet.putRaw(tx0 + px, ty, a.picture.get(px, py));
    }
    // Cell outlines.
    for (int r = 0; r < a.rows; ++r) {
      const int fold = r / rowsPerFold;
      const int ty = pl.y + kLabel + (r % rowsPerFold) * cellH;
      for (int c = 0; c < a.cols; ++c) {
        const int tx = pl.x + fold * (a.picture.width() + 4) + c * cellW;
        for (int i = 0; i < cellW; ++i) {
          sheet.putRaw(tx + i, ty, grid);
          sheet.putRaw(tx + i, ty + cellH - 1, grid);
        }
        for (int i = 0; i < cellH; ++i) {
          sheet.putRaw(tx, ty + i, grid);
          sheet.putRaw(tx + cellW - 1, ty + i, grid);
        }
      }
    }
  }
  return sheet;
}

}  // namespace assetgen
