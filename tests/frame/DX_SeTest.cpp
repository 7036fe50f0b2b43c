// Sound effects and music bound to catalog entries, loaded through the shared
// handle registry and played through the real platform on the headless host,
// which records every start and stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/DX_Se.h"
#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Call = platform::HeadlessHost::SoundCall;

// Never written: their loads fail.
constexpr AssetId kMissingSound = AssetId::CloseSound;
constexpr AssetId kMissingMusic = AssetId::SinMusic;

// A 44-byte RIFF header and `ms` milliseconds of 16-bit mono PCM at 22050 Hz.
// The music entries get WAV data too: the decoder goes by the content, not by
// the name.
void writeWav(const std::string& path, int ms) {
  // The catalog path may point into a folder that does not exist yet; creating the parents first
  // matters because the ofstream below fails silently, without throwing, when it cannot open the
  // file.
  fs::create_directories(fs::path(path).parent_path());
  const std::uint32_t rate = 22050;
  // The multiplication comes before the division, so 500 ms gives 22050 * 500 / 1000 = 11025
  // samples, truncated; the product stays within 32 bits for lengths up to about 194 seconds.
  const std::uint32_t samples = rate * static_cast<std::uint32_t>(ms) / 1000;
  // Two bytes per 16-bit mono sample: 11025 samples make 22050 data bytes.
  const std::uint32_t dataBytes = samples * 2;
  std::vector<std::uint8_t> bytes;
  // Appends exactly four characters, leaving out the terminating zero of the literal.
  const auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  // Little-endian, low byte first, as RIFF requires: 16 becomes the bytes 0x10, 0, 0, 0.
  const auto u32 = [&](std::uint32_t x) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  // Only the low two bytes are written; every value passed here fits in them.
  const auto u16 = [&](std::uint32_t x) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  text("RIFF");
  // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
  // of the data chunk header make 36, plus the samples.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  // Size of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(rate);
  // Rate times two bytes per frame, 44100 for mono 16-bit at 22050 Hz.
  u32(rate * 2);  // bytes per second
  u16(2);         // bytes per frame
  u16(16);        // bits per sample
  text("data");
  u32(dataBytes);
  // Each level lasts 25 samples, so one period is 50 samples, 441 Hz at 22050 Hz; read as signed
  // 16-bit, 0x1000 and 0xF000 are +4096 and -4096.
  for (std::uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 ? 0x1000 : 0xF000);  // a square wave
  // A failed ASSERT returns from this void function before the file is written, so a header of the
  // wrong size never reaches the disk.
  ASSERT_EQ(bytes.size(), 44u + dataBytes);
  // The temporary stream is closed at the end of the statement, so the file is complete before any
  // load reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// 500 ms by default; the tests that check still-sounding voices ask for 1000 ms.
void writeSound(AssetId id, int ms = 500) { writeWav(resource(id).path, ms); }

// The registry slot of a catalog entry, so that its count and block can be checked directly.
HandleSlot& handleSlot(AssetId id) { return HandleRegistry::instance().slot(slotOf(id)); }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The volume is program-wide, and one test changes it, so it is saved here and put back in
    // TearDown.
    savedVolume_ = Config::instance().seVolume;
    // The host is installed before platformStart, so the platform starts on it and every sound
    // call is recorded there.
    platformUseHost(&host);
    ASSERT_EQ(platformStart(), 0);
  }
  // The registry releases its blocks while the platform is still up, so their handles go back to
  // it; only after that is the platform ended and the host detached.
  void TearDown() override {
    // Every object of the test is gone: nothing may hold an entry any more,
    // and nothing is carried to the next test.
    HandleRegistry& registry = HandleRegistry::instance();
    for (int s = 0; s < ResourceCatalog::kEntries; ++s) {
      EXPECT_EQ(registry.slot(s).refCount, 0) << "slot " << s << " is still held after the test";
      // Forced to zero even after a failed check, so releaseUnused below frees the slot and one
      // test's leak is not reported again by the next.
      registry.slot(s).refCount = 0;
    }
    registry.releaseUnused();
    platformEnd();
    platformUseHost(nullptr);
    Config::instance().seVolume = savedVolume_;
  }

  // Every Start and Stop the platform gave the host since SetUp, in order.
  const std::vector<Call>& calls() const { return host.soundCalls(); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;

 private:
  int savedVolume_ = 0;
};

// ---- Effects ------------------------------------------------------------------------

TEST_F(SoundTest, TwoObjectsShareOneLoadWithCountTwo) {
  // The file exists only for the first load; it is removed before the second, which can then
  // succeed only by sharing the registry's block.
  writeSound(AssetId::CursorSound);
  DX_Se first;
  first.load(resource(AssetId::CursorSound));
  ASSERT_TRUE(first.loaded);
  // The object's block points at the registry's data, whose first int is the platform sound
  // handle.
  const int handle = *first.block;
  EXPECT_GT(handle, 0);
  EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 1);

  fs::remove(resource(AssetId::CursorSound).path);  // only the registry can give it now
  DX_Se second;
  second.load(resource(AssetId::CursorSound));
  ASSERT_TRUE(second.loaded);
  EXPECT_EQ(*second.block, handle);
  EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 2);

  // Playing through the second object starts the very handle the first one loaded.
  second.play(platform::PlayKind::Once);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].kind, Call::Kind::Start);
  EXPECT_EQ(calls()[0].handle, handle);
  EXPECT_FALSE(calls()[0].loop) << "type 1 plays once";
}

TEST_F(SoundTest, AFourthQuickPlayRestartsTheOldestOfThreeVoices) {
  writeSound(AssetId::CursorSound, 1000);
  DX_Se se;
  se.load(resource(AssetId::CursorSound));
  const int handle = *se.block;
  // Four plays of a one-second sound in a row, so none has ended: three voices fit, and the fourth
  // stops the oldest and starts again.
  for (int i = 0; i < 4; ++i) se.play(platform::PlayKind::Once);
  ASSERT_EQ(calls().size(), 5u);
  for (int i : {0, 1, 2}) EXPECT_EQ(calls()[static_cast<std::size_t>(i)].kind, Call::Kind::Start) << i;
  EXPECT_EQ(calls()[3].kind, Call::Kind::Stop) << "the first voice still sounds and is cut off";
  EXPECT_EQ(calls()[4].kind, Call::Kind::Start);
  // Every voice, started or stopped, belongs to the one shared handle.
  for (const Call& c : calls()) EXPECT_EQ(c.handle, handle);
}

TEST_F(SoundTest, AnEffectPlaysOnWhenItsObjectLetsItGo) {
  writeSound(AssetId::CursorSound, 1000);
  int handle = 0;
  {
    DX_Se se;
    se.load(resource(AssetId::CursorSound));
    handle = *se.block;
    se.play(platform::PlayKind::Once);
    // unload drops the reference but, for an effect, stops nothing.
    se.unload();
    EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 0);
    se.unload();
    EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 0) << "a second unload changes nothing";
    se.play(platform::PlayKind::Once);  // unloaded: nothing
  }
  ASSERT_EQ(calls().size(), 1u) << "no stop, and no play once unloaded";
  // The voice started before unload still sounds after its object is gone.
  EXPECT_EQ(IsSoundPlaying(handle), 1);
  ASSERT_NE(handleSlot(AssetId::CursorSound).block, nullptr) << "kept until a release moment";
  // Only a release moment frees a block whose count is zero; the platform then drops the handle
  // even though its voice was still sounding.
  HandleRegistry::instance().releaseUnused();
  EXPECT_EQ(handleSlot(AssetId::CursorSound).block, nullptr);
  EXPECT_EQ(IsSoundPlaying(handle), -1) << "given back to the platform";
}

TEST_F(SoundTest, TheDestructorLetsGoOfTheEntry) {
  writeSound(AssetId::CursorSound);
  {
    DX_Se se;
    se.load(resource(AssetId::CursorSound));
    DX_Se other;
    other.load(resource(AssetId::CursorSound));
    EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 2);
  }
  // Both destructors let go; neither object played, so no stop reaches the platform.
  EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(SoundTest, AMissingSoundStaysSilent) {
  writeSound(AssetId::CursorSound);
  DX_Se se;
  se.load(resource(AssetId::CursorSound));
  // A failed sound load does not throw; it lets go of the entry held before and leaves the object
  // unloaded.
  EXPECT_NO_THROW(se.load(resource(kMissingSound)));
  EXPECT_FALSE(se.loaded);
  EXPECT_EQ(handleSlot(AssetId::CursorSound).refCount, 0) << "what it held before is let go";
  EXPECT_EQ(handleSlot(kMissingSound).refCount, 0);
  EXPECT_EQ(handleSlot(kMissingSound).block, nullptr);
  se.play(platform::PlayKind::Once);

  DX_Bgm music;
  EXPECT_NO_THROW(music.load(resource(kMissingMusic)));
  EXPECT_FALSE(music.loaded);
  music.play(platform::PlayKind::Loop);  // hands the platform -1
  // Unloading music that never loaded stops nothing.
  music.unload();
  // Nothing reaches the platform: no start for the failed loads and no stop.
  EXPECT_TRUE(calls().empty());
}

TEST_F(SoundTest, TheVolumeComesFromTheSettingsOncePerPlatformLoad) {
  writeSound(AssetId::OpenSound);
  // The volume is read when the platform load happens, not when the sound plays.
  Config::instance().seVolume = 77;
  DX_Se first;
  first.load(resource(AssetId::OpenSound));
  first.play(platform::PlayKind::Once);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].volume, 77);

  // The second object shares the first one's platform load, so 150 is not applied to it and its
  // start still carries 77.
  Config::instance().seVolume = 150;
  DX_Se second;
  second.load(resource(AssetId::OpenSound));
  second.play(platform::PlayKind::Once);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1].volume, 77) << "a shared sound is not given a volume again";

  // Music gets the effects' volume too.
  writeSound(AssetId::FalmaMusic);
  DX_Bgm music;
  // A separate entry with its own platform load, so it takes the 150 in force now.
  music.load(resource(AssetId::FalmaMusic));
  music.play(platform::PlayKind::Loop);
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[2].volume, 150);
  // Stopping the music adds a fourth call, which is why the checks further down look at back().
  music.unload();

  // Released and loaded again: a new platform load, with the volume of now.
  first.unload();
  second.unload();
  // Both counts are zero now, so this frees the sound; the next load reads the file again and
  // takes the 5.
  HandleRegistry::instance().releaseUnused();
  Config::instance().seVolume = 5;
  first.load(resource(AssetId::OpenSound));
  first.play(platform::PlayKind::Once);
  EXPECT_EQ(calls().back().kind, Call::Kind::Start);
  EXPECT_EQ(calls().back().volume, 5);
}

// ---- Music ----------------------------------------------------------------------------

TEST_F(SoundTest, MusicStopsWhenUnloaded) {
  writeSound(AssetId::FalmaMusic);
  DX_Bgm music;
  music.load(resource(AssetId::FalmaMusic));
  const int handle = *music.block;
  music.play(platform::PlayKind::Loop);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_TRUE(calls()[0].loop) << "type 3 loops";
  // Unloading music stops its handle before letting go.
  music.unload();
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1].kind, Call::Kind::Stop);
  EXPECT_EQ(calls()[1].handle, handle);
  EXPECT_FALSE(music.loaded);
  EXPECT_EQ(handleSlot(AssetId::FalmaMusic).refCount, 0);
  // A second unload and a play after it reach the platform no more.
  music.unload();
  music.play(platform::PlayKind::Loop);
  EXPECT_EQ(calls().size(), 2u) << "nothing more once let go";
}

TEST_F(SoundTest, MusicStopsWhenAnotherEntryIsLoaded) {
  writeSound(AssetId::FalmaMusic);
  writeSound(AssetId::GreenMusic);
  DX_Bgm music;
  music.load(resource(AssetId::FalmaMusic));
  const int falma = *music.block;
  music.play(platform::PlayKind::Loop);
  // Loading another entry into the same object stops the playing music, drops its reference and
  // takes the new entry's.
  music.load(resource(AssetId::GreenMusic));
  const int green = *music.block;
  EXPECT_NE(green, falma);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1].kind, Call::Kind::Stop);
  EXPECT_EQ(calls()[1].handle, falma);
  EXPECT_EQ(handleSlot(AssetId::FalmaMusic).refCount, 0);
  EXPECT_EQ(handleSlot(AssetId::GreenMusic).refCount, 1);
  music.play(platform::PlayKind::Loop);
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[2].kind, Call::Kind::Start);
  EXPECT_EQ(calls()[2].handle, green);
}

TEST_F(SoundTest, MusicReloadedIntoItsOwnObjectStopsAndStartsAgainWithoutReading) {
  writeSound(AssetId::FalmaMusic);
  DX_Bgm music;
  music.load(resource(AssetId::FalmaMusic));
  const int handle = *music.block;
  music.play(platform::PlayKind::Loop);
  fs::remove(resource(AssetId::FalmaMusic).path);
  // The same entry again, with the file gone: the object lets go, takes the kept block back from
  // the registry with a count of one again, and stops the music it was playing.
  music.load(resource(AssetId::FalmaMusic));
  ASSERT_TRUE(music.loaded) << "taken from the registry";
  EXPECT_EQ(*music.block, handle);
  EXPECT_EQ(handleSlot(AssetId::FalmaMusic).refCount, 1);
  music.play(platform::PlayKind::Loop);
  // The first start, the stop caused by the reload, then the new start.
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[1].kind, Call::Kind::Stop);
  EXPECT_EQ(calls()[2].kind, Call::Kind::Start);
}

TEST_F(SoundTest, MusicStopsWhenItsObjectIsDestroyedButNotWhenSilent) {
  writeSound(AssetId::FalmaMusic);
  {
    DX_Bgm music;
    music.load(resource(AssetId::FalmaMusic));
    music.play(platform::PlayKind::Loop);
  }
  // The destructor stopped the music that was playing.
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1].kind, Call::Kind::Stop);
  EXPECT_EQ(handleSlot(AssetId::FalmaMusic).refCount, 0);
  {
    // A new object on the same block, which is still kept because no release moment has passed.
    DX_Bgm music;
    music.load(resource(AssetId::FalmaMusic));  // not played
  }
  EXPECT_EQ(calls().size(), 2u) << "no stop for music that is not playing";
}

TEST_F(SoundTest, ThroughTheBasePointerOnlyMusicStopsWhenLetGo) {
  writeSound(AssetId::CursorSound, 1000);
  DX_Se effect;
  DX_Bgm music;
  DX_Se* objects[] = {&effect, &music};
  // The effect finishes load, play and unload before the music loads, so its voice is still
  // sounding when the music's unload stops the shared handle.
  for (DX_Se* object : objects) {
    object->load(resource(AssetId::CursorSound));
    object->play(platform::PlayKind::Once);
    object->unload();  // through the virtual slot
  }
  // The effect's unload stopped nothing; the music's stops every voice of
  // the shared sound, the effect's still sounding one too.
  ASSERT_EQ(calls().size(), 4u);
  EXPECT_EQ(calls()[0].kind, Call::Kind::Start);
  EXPECT_EQ(calls()[1].kind, Call::Kind::Start);
  EXPECT_EQ(calls()[2].kind, Call::Kind::Stop);
  EXPECT_EQ(calls()[3].kind, Call::Kind::Stop);
}

}  // namespace
