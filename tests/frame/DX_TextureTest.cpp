// Pictures bound to catalog entries, loaded through the shared handle registry
// and drawn through the real platform on the headless host.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/DX_Texture.h"
#include "frame/GameMain.h"
#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Never written: every load of it fails.
constexpr AssetId kMissing = AssetId::HudFrame;

// The colour of chip (c, r) of the sheet: never black, which is the colour key.
std::uint32_t chipColour(int c, int r) {
  return (static_cast<std::uint32_t>(0x40 + 0x80 * c) << 16) | (static_cast<std::uint32_t>(10 * r + 5) << 8) | 0x33u;
}

std::uint32_t sheetPixel(int x, int y) { return chipColour(x / 100, y / 100); }
std::uint32_t greyPixel(int, int) { return 0x808080u; }

// Writes the catalog's picture of `id`, `width` x `height`, in plain grey.
void writeGrey(AssetId id, int width, int height) { testsupport::writePicture(resource(id).path, width, height, greyPixel); }

// The heroine's sheet, 2 x 22 chips of 100 x 100, each chip in its own colour.
void writeSheet() { testsupport::writePicture(resource(AssetId::HeroineSheet).path, 200, 2200, sheetPixel); }

HandleSlot& registrySlot(AssetId id) { return HandleRegistry::instance().slot(slotOf(id)); }

// Every slot of the catalog back to nothing held and nothing loaded, so that
// the program-wide registry carries nothing from one test to the next.
void resetRegistry() {
  HandleRegistry& registry = HandleRegistry::instance();
  for (int s = 0; s < ResourceCatalog::kEntries; ++s) {
    EXPECT_EQ(registry.slot(s).refCount, 0) << "slot " << s << " is still held after the test";
    registry.slot(s).refCount = 0;
  }
  registry.releaseUnused();
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platformUseHost(&host);
    ASSERT_EQ(platformStart(), 0);
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(platform::BlendMode::None, 255);
    SetSamplingFilter(0);
  }
  void TearDown() override {
    resetRegistry();
    ClearScreen();  // the frame outlives the platform's start and end
    platformEnd();
    platformUseHost(nullptr);
  }

  // The pixel at (x, y) of the frame presented now.
  std::uint32_t presentedPixel(int x, int y) {
    FlipScreen();
    return host.lastFrame()[static_cast<std::size_t>(y * 640 + x)] & 0xFFFFFFu;
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

// ---- Sharing through the registry -----------------------------------------------

TEST_F(PictureTest, TwoLoadsMakeOnePlatformLoadWithCountTwo) {
  writeGrey(AssetId::UnitShadow, 32, 16);
  DX_Texture first(resource(AssetId::UnitShadow));
  ASSERT_TRUE(first.loaded);
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 1);
  const int handle = first.handle();
  EXPECT_GT(handle, 0);

  // The file is gone: the second load can only succeed by not reading it.
  fs::remove(resource(AssetId::UnitShadow).path);
  DX_Texture second;
  EXPECT_NO_THROW(second.load(resource(AssetId::UnitShadow)));
  EXPECT_TRUE(second.loaded);
  EXPECT_EQ(second.handle(), handle);
  EXPECT_EQ(second.block, first.block) << "both draw with the registry's one handle";
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 2);
  EXPECT_EQ(second.width(), 32);
  EXPECT_EQ(second.height(), 16);
  int w = 0;
  int h = 0;
  EXPECT_EQ(second.size(&w, &h), 0);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
}

TEST_F(PictureTest, UnloadingTwiceChangesTheCountOnce) {
  writeGrey(AssetId::UnitShadow, 8, 8);
  DX_Texture first(resource(AssetId::UnitShadow));
  DX_Texture second(resource(AssetId::UnitShadow));
  ASSERT_EQ(registrySlot(AssetId::UnitShadow).refCount, 2);
  first.unload();
  EXPECT_FALSE(first.loaded);
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 1);
  first.unload();
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 1) << "the loaded flag guards the decrement";
  EXPECT_EQ(first.handle(), 0) << "an unloaded picture draws with handle 0";
}

TEST_F(PictureTest, NothingIsReleasedBeforeAReleaseMomentAndAThirdLoadTakesTheSameHandle) {
  writeGrey(AssetId::UnitShadow, 24, 12);
  int handle = 0;
  {
    DX_Texture first(resource(AssetId::UnitShadow));
    DX_Texture second(resource(AssetId::UnitShadow));
    handle = first.handle();
    second.unload();
  }  // the first is let go by its destructor
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 0);
  ASSERT_NE(registrySlot(AssetId::UnitShadow).block, nullptr) << "the picture stays in the registry";
  int w = 0;
  int h = 0;
  EXPECT_EQ(GetImageSize(handle, &w, &h), 0) << "the platform still knows the handle";
  EXPECT_EQ(w, 24);

  fs::remove(resource(AssetId::UnitShadow).path);
  {
    DX_Texture third(resource(AssetId::UnitShadow));
    EXPECT_EQ(third.handle(), handle);
    EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 1);
    HandleRegistry::instance().releaseUnused();
    EXPECT_EQ(GetImageSize(handle, &w, &h), 0) << "a held picture survives a release moment";
  }
  HandleRegistry::instance().releaseUnused();
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).block, nullptr);
  EXPECT_EQ(GetImageSize(handle, &w, &h), -1) << "released to the platform";
}

TEST_F(PictureTest, LoadingAnotherEntryMovesTheReference) {
  writeGrey(AssetId::UnitShadow, 8, 8);
  writeGrey(AssetId::HeroineFace, 16, 16);
  DX_Texture picture(resource(AssetId::UnitShadow));
  picture.load(resource(AssetId::HeroineFace));
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 0);
  EXPECT_EQ(registrySlot(AssetId::HeroineFace).refCount, 1);
  EXPECT_EQ(picture.entry, &resource(AssetId::HeroineFace));
  EXPECT_EQ(picture.width(), 16);
  // Loading the entry it already holds keeps the count at one.
  picture.load(resource(AssetId::HeroineFace));
  EXPECT_EQ(registrySlot(AssetId::HeroineFace).refCount, 1);
}

// ---- Failures ---------------------------------------------------------------------

TEST_F(PictureTest, AMissingPictureThrowsTheExactTextAndLeavesTheSlotUntouched) {
  writeGrey(AssetId::UnitShadow, 8, 8);
  DX_Texture picture(resource(AssetId::UnitShadow));
  try {
    picture.load(resource(kMissing));
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Exception : DX_Texture::load");
  }
  EXPECT_FALSE(picture.loaded);
  EXPECT_EQ(picture.handle(), 0);
  EXPECT_EQ(registrySlot(kMissing).refCount, 0);
  EXPECT_EQ(registrySlot(kMissing).block, nullptr);
  EXPECT_EQ(registrySlot(AssetId::UnitShadow).refCount, 0) << "the entry held before was let go first";

  EXPECT_THROW(DX_Texture{resource(kMissing)}, std::runtime_error);
  EXPECT_EQ(registrySlot(kMissing).block, nullptr);
}

TEST_F(PictureTest, AMissingOrTooSmallSheetThrowsTheDividedText) {
  writeGrey(AssetId::HeroineFace, 150, 150);
  const struct {
    AssetId id;
    const char* why;
  } cases[] = {{kMissing, "missing file"}, {AssetId::HeroineFace, "a 2 x 2 grid of 100 x 100 cells on a 150 x 150 picture"}};
  for (const auto& c : cases) {
    DX_DivTexture sheet;
    try {
      sheet.load(resource(c.id), 4, 2, 2, 100, 100);
      ADD_FAILURE() << c.why << ": no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Exception : DX_DivTexture::load") << c.why;
    }
    EXPECT_FALSE(sheet.loaded) << c.why;
    EXPECT_EQ(sheet.handle(), -1) << c.why;
    EXPECT_EQ(registrySlot(c.id).refCount, 0) << c.why;
    EXPECT_EQ(registrySlot(c.id).block, nullptr) << c.why;
  }
  try {
    DX_DivTexture sheet(resource(kMissing));
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Exception : DX_Texture::load") << "the single-chip load is a plain load";
  }
}

// ---- Divided sheets ---------------------------------------------------------------

TEST_F(PictureTest, ASheetIsCutRowByRowBehindAFiveIntHeader) {
  writeSheet();
  DX_DivTexture sheet(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  ASSERT_TRUE(sheet.loaded);
  EXPECT_EQ(sheet.count, 44);
  EXPECT_EQ(sheet.cols, 2);
  EXPECT_EQ(sheet.rows, 22);
  EXPECT_EQ(sheet.col, 0);
  EXPECT_EQ(sheet.row, 0);
  EXPECT_EQ(registrySlot(AssetId::HeroineSheet).refCount, 1);
  // The registry block: count, columns, rows, cell width, cell height, then
  // the cells; the object's block points at the first cell.
  EXPECT_EQ(sheet.block[-5], 44);
  EXPECT_EQ(sheet.block[-4], 2);
  EXPECT_EQ(sheet.block[-3], 22);
  EXPECT_EQ(sheet.block[-2], 100);
  EXPECT_EQ(sheet.block[-1], 100);
  EXPECT_EQ(sheet.handle(), sheet.block[0]);

  sheet.setChip(1, 3);
  EXPECT_EQ(sheet.handle(), sheet.block[7]) << "chip row * cols + col";
  EXPECT_EQ(sheet.width(), 100) << "size queries ask about the current chip";
  EXPECT_EQ(sheet.height(), 100);
  ClearScreen();
  sheet.draw(10, 20, 0);
  EXPECT_EQ(presentedPixel(60, 70), chipColour(1, 3));
  EXPECT_EQ(presentedPixel(9, 70), 0u) << "nothing of the sheet beyond the chip";
}

TEST_F(PictureTest, ASingleChipSheetIsTheWholePicture) {
  writeGrey(AssetId::HeroineFace, 40, 30);
  DX_DivTexture item(resource(AssetId::HeroineFace));
  EXPECT_EQ(item.count, 1);
  EXPECT_EQ(item.cols, 1);
  EXPECT_EQ(item.rows, 1);
  EXPECT_GT(item.handle(), 0);
  EXPECT_EQ(item.width(), 40);
  EXPECT_EQ(item.height(), 30);
  item.setChip(1, 1);
  EXPECT_EQ(item.col, 0);
  EXPECT_EQ(item.row, 0);
  EXPECT_EQ(item.handle(), item.block[0]);
}

TEST_F(PictureTest, AGridLoadCutsTheSheetByItsCatalogEntrysGrid) {
  writeSheet();
  writeGrey(AssetId::WindowSkin, 32, 32);
  writeGrey(AssetId::FloorTiles, 64, 128);
  // The grids the game cuts these sheets into.
  const struct {
    AssetId id;
    int count, cols, rows, cellWidth, cellHeight;
  } cases[] = {
      {AssetId::HeroineSheet, 44, 2, 22, 100, 100},
      {AssetId::WindowSkin, 3, 2, 2, 16, 16},  // the fourth place is never cut
      {AssetId::FloorTiles, 2, 1, 2, 64, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(resource(c.id).path);
    DX_DivTexture sheet(resource(c.id), DX_DivTexture::Cut::ByEntryGrid);
    ASSERT_TRUE(sheet.loaded);
    EXPECT_EQ(sheet.count, c.count);
    EXPECT_EQ(sheet.cols, c.cols);
    EXPECT_EQ(sheet.rows, c.rows);
    EXPECT_EQ(sheet.block[-5], c.count);
    EXPECT_EQ(sheet.block[-4], c.cols);
    EXPECT_EQ(sheet.block[-3], c.rows);
    EXPECT_EQ(sheet.block[-2], c.cellWidth);
    EXPECT_EQ(sheet.block[-1], c.cellHeight);
    EXPECT_EQ(sheet.width(), c.cellWidth);
    EXPECT_EQ(sheet.height(), c.cellHeight);
  }
  // An entry without a grid is a whole picture: one chip.
  writeGrey(AssetId::HeroineFace, 40, 30);
  DX_DivTexture whole;
  whole.loadGrid(resource(AssetId::HeroineFace));
  EXPECT_EQ(whole.count, 1);
  EXPECT_EQ(whole.cols, 1);
  EXPECT_EQ(whole.rows, 1);
  EXPECT_EQ(whole.width(), 40);
}

TEST_F(PictureTest, UnloadedPicturesAnswerHandleZeroAndSheetsMinusOne) {
  DX_Texture picture;
  DX_DivTexture sheet;
  EXPECT_EQ(picture.handle(), 0);
  EXPECT_EQ(sheet.handle(), -1);
  writeSheet();
  sheet.load(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  sheet.setChip(1, 1);
  sheet.unload();
  EXPECT_EQ(sheet.handle(), -1);
  sheet.setChip(0, 0);
  EXPECT_EQ(sheet.col, 1) << "setChip works only while loaded";
  // Drawing an unloaded object draws nothing.
  ClearScreen();
  picture.draw(0, 0, 0);
  sheet.draw(0, 0, 0);
  EXPECT_EQ(presentedPixel(50, 50), 0u);
}

TEST_F(PictureTest, SetChipKeepsCoordinatesOutsideTheGrid) {
  writeSheet();
  DX_DivTexture sheet(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  const struct {
    int c, r;
    int col, row;  // expected after the call
  } steps[] = {
      {1, 3, 1, 3},     // inside
      {5, 0, 1, 0},     // column beyond the grid: kept; row still set
      {2, 21, 1, 21},   // column at the grid's edge: kept
      {0, 22, 0, 21},   // row at the grid's edge: kept
      {-1, 4, 0, 4},    // negative column: kept (the fault)
      {1, -1, 1, 4},    // negative row: kept (the fault)
      {-7, -22, 1, 4},  // both negative: nothing changes
  };
  for (const auto& s : steps) {
    sheet.setChip(s.c, s.r);
    EXPECT_EQ(sheet.col, s.col) << "setChip(" << s.c << ", " << s.r << ")";
    EXPECT_EQ(sheet.row, s.row) << "setChip(" << s.c << ", " << s.r << ")";
    EXPECT_EQ(sheet.handle(), sheet.block[s.row * 2 + s.col]) << "setChip(" << s.c << ", " << s.r << ")";
  }
  // A new grid load starts on chip (0, 0).
  sheet.load(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  EXPECT_EQ(sheet.col, 0);
  EXPECT_EQ(sheet.row, 0);
  EXPECT_EQ(registrySlot(AssetId::HeroineSheet).refCount, 1);
}

TEST_F(PictureTest, ASecondGridIndexesTheFirstLoadsCellsAndNeverPastThem) {
  writeSheet();
  DX_DivTexture first(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  const int* cells = first.block;

  // A narrower grid: the first load's cells under its own numbering.
  DX_DivTexture narrow(resource(AssetId::HeroineSheet), 22, 1, 22, 200, 100);
  EXPECT_EQ(narrow.block, cells);
  EXPECT_EQ(narrow.cols, 1) << "the grid comes from the arguments, not the shared header";
  narrow.setChip(0, 3);
  EXPECT_EQ(narrow.handle(), cells[3]);
  EXPECT_EQ(narrow.width(), 100) << "a cell of the first cut";

  // A bigger grid (the fault): chips past the first load's 44 cells have no
  // handle and draw nothing.
  DX_DivTexture wide(resource(AssetId::HeroineSheet), 88, 4, 22, 50, 100);
  EXPECT_EQ(registrySlot(AssetId::HeroineSheet).refCount, 3);
  EXPECT_EQ(wide.block[-5], 44) << "the shared block keeps the first cut";
  wide.setChip(1, 10);
  EXPECT_EQ(wide.handle(), cells[41]);
  wide.setChip(0, 11);
  EXPECT_EQ(wide.handle(), -1) << "chip 44";
  wide.setChip(3, 21);
  EXPECT_EQ(wide.handle(), -1) << "chip 87";
  EXPECT_EQ(wide.width(), 0);
  ClearScreen();
  wide.draw(0, 0, 0);
  PolygonVertex quad[6] = {};
  for (PolygonVertex& v : quad) v = PolygonVertex{320, 240, 0, 255, 255, 255, 255, 0, 0};
  wide.drawTriangles(quad, 2, 0);
  EXPECT_EQ(presentedPixel(50, 50), 0u);
}

// The unit square of one picture as two triangles around the screen centre,
// in the platform's default 3-D view, where z = 0 maps one to one.
void unitSquare(PolygonVertex (&v)[6]) {
  const float left = 270, right = 370, top = 290, bottom = 190;
  const PolygonVertex corner[4] = {
      {left, top, 0, 255, 255, 255, 255, 0, 0},
      {right, top, 0, 255, 255, 255, 255, 1, 0},
      {left, bottom, 0, 255, 255, 255, 255, 0, 1},
      {right, bottom, 0, 255, 255, 255, 255, 1, 1},
  };
  const int order[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) v[i] = corner[order[i]];
}

TEST_F(PictureTest, TrianglesAreRemappedIntoTheCurrentChipOfTheSheet) {
  writeSheet();
  DX_DivTexture sheet(resource(AssetId::HeroineSheet), 44, 2, 22, 100, 100);
  sheet.setChip(1, 3);
  PolygonVertex v[6];
  unitSquare(v);
  ClearScreen();
  sheet.drawTriangles(v, 2, 0);
  // (u, v) = (1, 0) -> (1.0, 3/22); (0, 1) -> (0.5, 4/22); written back.
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].v, 3.0f / 22.0f);
  EXPECT_FLOAT_EQ(v[2].u, 0.5f);
  EXPECT_FLOAT_EQ(v[2].v, 4.0f / 22.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f);
  EXPECT_FLOAT_EQ(v[0].v, 3.0f / 22.0f);
  EXPECT_EQ(presentedPixel(320, 240), chipColour(1, 3)) << "the triangles show the chip";

  // Another chip, vertices built anew.
  sheet.setChip(0, 21);
  unitSquare(v);
  ClearScreen();
  sheet.drawTriangles(v, 2, 0);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  EXPECT_FLOAT_EQ(v[3].v, 1.0f);
  EXPECT_EQ(presentedPixel(320, 240), chipColour(0, 21));
}

TEST_F(PictureTest, APlainPictureDrawsItsTrianglesUnchanged) {
  writeGrey(AssetId::HeroineFace, 64, 64);
  DX_Texture picture(resource(AssetId::HeroineFace));
  PolygonVertex v[6];
  unitSquare(v);
  ClearScreen();
  picture.drawTriangles(v, 2, 0);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f);
  EXPECT_FLOAT_EQ(v[3].v, 1.0f);
  EXPECT_EQ(presentedPixel(320, 240), 0x808080u);
}

// ---- A mode switch ------------------------------------------------------------------

// What the two modes of the switch saw.
struct SwitchLog {
  int sharedHandle = 0;
  int oldOnlyHandle = 0;
  int sharedCountWhileBoth = 0;
  bool newModeChecked = false;
  int sharedCountAfter = -1;
  int sharedHandleAfter = 0;
  int sharedSizeResult = -2;
  bool oldOnlyBlockAfter = true;
  int oldOnlySizeResult = -2;
  bool newOnlyLoaded = false;
};
SwitchLog* switchLog = nullptr;

class NewMode : public IGameMode {
 public:
  NewMode() : shared_(resource(AssetId::TitlePicture)), newOnly_(resource(AssetId::WindowBackground)) {
    switchLog->sharedCountWhileBoth = registrySlot(AssetId::TitlePicture).refCount;
  }
  int update() override {
    SwitchLog& log = *switchLog;
    int w = 0;
    int h = 0;
    log.newModeChecked = true;
    log.sharedCountAfter = registrySlot(AssetId::TitlePicture).refCount;
    log.sharedHandleAfter = shared_.handle();
    log.sharedSizeResult = GetImageSize(log.sharedHandle, &w, &h);
    log.oldOnlyBlockAfter = registrySlot(AssetId::WindowSkin).block != nullptr;
    log.oldOnlySizeResult = GetImageSize(log.oldOnlyHandle, &w, &h);
    log.newOnlyLoaded = newOnly_.loaded;
    return 1;
  }

 private:
  DX_Texture shared_;
  DX_Texture newOnly_;
};

class OldMode : public IGameMode {
 public:
  OldMode() : shared_(resource(AssetId::TitlePicture)), oldOnly_(resource(AssetId::WindowSkin)) {}
  int update() override {
    switchLog->sharedHandle = shared_.handle();
    switchLog->oldOnlyHandle = oldOnly_.handle();
    // The new mode can take the shared picture only from the registry.
    fs::remove(resource(AssetId::TitlePicture).path);
    changeMode(std::make_unique<NewMode>());
    return 0;
  }

 private:
  DX_Texture shared_;
  DX_Texture oldOnly_;
};

std::unique_ptr<IGameMode> firstOldMode(ScreenContext&) { return std::make_unique<OldMode>(); }

TEST(PictureModeSwitchEndToEnd, KeepsWhatTheNewModeSharesAndReleasesWhatOnlyTheOldOneHeld) {
  testsupport::TempFolder folder;
  writeGrey(AssetId::TitlePicture, 64, 48);
  writeGrey(AssetId::WindowSkin, 32, 32);
  writeGrey(AssetId::WindowBackground, 16, 16);
  SaveData::instance().path.clear();
  SwitchLog log;
  switchLog = &log;
  platform::HeadlessHost host;
  EXPECT_EQ(runGame(host, firstOldMode), 0);
  platformUseHost(nullptr);
  switchLog = nullptr;

  EXPECT_EQ(log.sharedCountWhileBoth, 2) << "the new mode takes its references before the old one drops its own";
  ASSERT_TRUE(log.newModeChecked);
  EXPECT_EQ(log.sharedCountAfter, 1);
  EXPECT_EQ(log.sharedHandleAfter, log.sharedHandle) << "kept, not reloaded";
  EXPECT_EQ(log.sharedSizeResult, 0);
  EXPECT_FALSE(log.oldOnlyBlockAfter) << "released by the switch";
  EXPECT_EQ(log.oldOnlySizeResult, -1) << "given back to the platform";
  EXPECT_TRUE(log.newOnlyLoaded);
  // The shut-down released the rest.
  for (AssetId id : {AssetId::TitlePicture, AssetId::WindowSkin, AssetId::WindowBackground}) {
    EXPECT_EQ(registrySlot(id).refCount, 0) << resource(id).path;
    EXPECT_EQ(registrySlot(id).block, nullptr) << resource(id).path;
  }
}

}  // namespace
