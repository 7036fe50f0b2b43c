/*
 * Checks that pictures decoded ahead by ImageStore::prefetch come out of a later load exactly as
 * they would from a store that loads at once. Each test writes a 4 x 2 PNG sheet into the
 * fixture's temporary folder. drawnTexels reads back, through findForDrawing, what a draw of a
 * handle would use. Two stores' results are then compared field by field. The tests also cover
 * failed loads, a working folder that changes after the prefetch, and a store destroyed or cleared
 * while its decodes may still be running.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/store/ImageStore.h"
#include "support/TempFolder.h"

namespace {

// A 4 x 2 sheet of two 2 x 2 cells, with a black texel that the key takes.
void writeAheadSheet(const std::string& path) {
  // Eight texels, one for each cell of the 4 x 2 sheet that writePng is asked for below.
  const std::vector<std::uint32_t> pixels = {0x000000u, 0x102030u, 0x405060u, 0x708090u,
                                             0xA0B0C0u, 0xD0E0F0u, 0x0000FFu, 0xFF0000u};
  ASSERT_TRUE(platform::writePng(path, pixels.data(), 4, 2));
}

// What a draw reads of a handle: its rectangle and the texels of both kinds
// of draw.
struct DrawnTexels {
  // The zero and empty defaults are what drawnTexels returns for a handle it cannot draw.
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  platform::PixelBuffer keyed;
  platform::PixelBuffer opaque;
  bool solid = false;
  // The defaulted comparison covers the rectangle, both pixel buffers and the solid flag, so
  // EXPECT_EQ fails on any difference between the two stores.
  bool operator==(const DrawnTexels&) const = default;
};

// Gives an all-default value when there is no view or no image, so two failed loads compare equal
// to each other.
DrawnTexels drawnTexels(platform::ImageStore& store, int handle) {
  const platform::TextureView* view = store.findForDrawing(handle, false);
  if (view == nullptr || view->image == nullptr) return {};
  const platform::Image& image = *view->image;
  return {view->x, view->y, view->w, view->h, image.keyed, image.opaque, image.opaqueIsSolid};
}

class ImageStoreAhead : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
};

TEST_F(ImageStoreAhead, APictureDecodedAheadIsTheSameAsOneLoadedAtOnce) {
  writeAheadSheet("sheet.png");
  struct Case {
    const char* name;
    bool divided;
  };
  // Each case runs the same comparison once through load and once through loadDivided.
  for (const Case& c : {Case{"whole", false}, Case{"divided", true}}) {
    SCOPED_TRACE(c.name);
    const auto loadBoth = [&](platform::ImageStore& store) {
      std::vector<DrawnTexels> drawn;
      if (c.divided) {
        int cells[2] = {};
        // A return of 0 means success, with a handle written into each of the two cells.
        EXPECT_EQ(store.loadDivided("sheet.png", 2, 2, 1, 2, 2, cells), 0);
        for (int cell : cells) drawn.push_back(drawnTexels(store, cell));
      } else {
        drawn.push_back(drawnTexels(store, store.load("sheet.png")));
      }
      return drawn;
    };
    platform::ImageStore atOnce;
    const std::vector<DrawnTexels> expected = loadBoth(atOnce);
    // Without this, two stores failing in the same way would both give empty texels and pass the
    // comparison.
    ASSERT_FALSE(expected.front().keyed.empty());
    platform::ImageStore ahead;
    // The same path is named twice, so two decodes of one file are waiting when the first load
    // comes.
    ahead.prefetch({"sheet.png", "sheet.png"});
    EXPECT_EQ(loadBoth(ahead), expected);
    // Taken by the first load: a second one decodes the file again.
    EXPECT_EQ(loadBoth(ahead), expected);
  }
}

TEST_F(ImageStoreAhead, AMissingOrBrokenPictureDecodedAheadFailsItsLoadAsBefore) {
  writeAheadSheet("sheet.png");
  // Text bytes under a picture's name make a file that exists but cannot be decoded.
  std::ofstream("broken.png", std::ios::binary) << "not a picture";
  platform::ImageStore store;
  store.prefetch({"missing.png", "broken.png", "sheet.png"});
  EXPECT_EQ(store.load("missing.png"), -1);
  int cells[2] = {};
  EXPECT_EQ(store.loadDivided("broken.png", 2, 2, 1, 2, 2, cells), -1);
  // Too small for the grid: refused as the picture loaded at once is.
  int tooMany[4] = {};
  EXPECT_EQ(store.loadDivided("sheet.png", 4, 2, 2, 2, 2, tooMany), -1);
  // The failures before this leave a good picture that was decoded ahead still loadable, with a
  // positive handle.
  EXPECT_GT(store.load("sheet.png"), 0);
}

TEST_F(ImageStoreAhead, APictureDecodedAheadInAnotherFolderIsNotTakenForOneHere) {
  writeAheadSheet("sheet.png");
  platform::ImageStore store;
  store.prefetch({"sheet.png"});
  // The second TempFolder is made while the first still lives. The same relative name is then
  // written again with one colour in every texel, and the prefetched store's load must match a
  // store that never prefetched.
  const testsupport::TempFolder elsewhere;
  const std::vector<std::uint32_t> other(8, 0x336699u);
  ASSERT_TRUE(platform::writePng("sheet.png", other.data(), 4, 2));
  platform::ImageStore atOnce;
  EXPECT_EQ(drawnTexels(store, store.load("sheet.png")), drawnTexels(atOnce, atOnce.load("sheet.png")));
}

// Eight separate files, so that several decodes can still be under way when the store goes away or
// is cleared.
TEST_F(ImageStoreAhead, AStoreGoneOrClearedWhileDecodingLeavesNothingBehind) {
  std::vector<std::string> paths;
  for (int i = 0; i < 8; ++i) {
    paths.push_back("copy" + std::to_string(i) + ".png");
    writeAheadSheet(paths.back());
  }
  {
    // The store is destroyed at the end of this block, right after its prefetch, with no load ever
    // taken from it.
    platform::ImageStore store;
    store.prefetch(paths);
  }
  platform::ImageStore store;
  store.prefetch(paths);
  // Dropping and prefetching again must leave the store in a working state.
  store.dropPrefetched();
  store.prefetch(paths);
  // Handles count from 1 again; what was decoded ahead is still taken.
  store.clear();
  // After clear, the first handle given out is 1 again.
  EXPECT_EQ(store.load(paths.front()), 1);
}

}  // namespace
