/*
 * Tests SoundStore against RecordingHost, a Host whose only recorded work is starting and stopping
 * voices. The suite opens the sound decoder once; each test writes a 500 ms WAV tone into a
 * temporary folder and attaches the store to a fresh host. The tests load effects and music, play
 * them, and read the host's record of starts and stops to see voice turns, restarts, volume
 * clamping and looping. They also check that handles are refused after removal or detaching. Some
 * tests hold the decoder in its opening state with beginHeldOpening: loads must then wait and be
 * decoded later, either by a play or by decodeWaiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/store/SoundStore.h"
#include "support/TempFolder.h"

namespace {

using platform::SoundStore;

// Records the voices started and stopped; a test ends a voice by hand to say
// that it finished playing.
class RecordingHost final : public platform::Host {
 public:
  // One entry for each voice the store started, holding the clip's handle and length, the loop
  // flag, the volume and whether the clip came with a stream.
  struct Start {
    int voice;
    int handle;
    int lengthMs;
    bool loop;
    int volume;
    bool streamed;
  };

  // The window, timing, input and presentation calls do nothing here; the store is expected to
  // need only the three voice calls below.
  bool open(const platform::WindowSettings&, std::string&) override { return true; }
  void close() override {}
  std::uint32_t milliseconds() override { return 0; }
  void sleep(int) override {}
  bool pumpEvents() override { return true; }
  void readKeys(std::uint8_t keys[256]) override { std::fill(keys, keys + 256, 0); }
  std::uint32_t padBits() override { return 0; }
  void present(const platform::Canvas&) override {}
  void setVSync(bool) override {}
  std::uint64_t randomSeed() override { return 0; }
  void showMessageBox(const std::string&, const std::string&) override {}

  // A refused voice returns -1 before anything is recorded. Otherwise voices are numbered in turn
  // from nextVoice, so the first start gets 100, the next 101, and so on.
  int startVoice(const platform::SoundClip& clip, bool loop, int volume) override {
    if (refuseVoices) {
      return -1;
    }
    const int voice = nextVoice++;
    starts.push_back(Start{voice, clip.handle, clip.lengthMs, loop, volume, clip.stream != nullptr});
    playing.insert(voice);
    return voice;
  }
  // Records the stop and ends the voice, so voicePlaying is false for it from then on.
  void stopVoice(int voice) override {
    stops.push_back(voice);
    playing.erase(voice);
  }
  bool voicePlaying(int voice) override { return playing.count(voice) > 0; }

  // Ends a voice without recording a stop, the way a sound that ran to its end would look to the
  // store.
  void finish(int voice) { playing.erase(voice); }

  std::vector<Start> starts;
  std::vector<int> stops;
  std::set<int> playing;
  // Numbering from 100 keeps voice numbers apart from handles and volumes in the expected vectors.
  int nextVoice = 100;
  bool refuseVoices = false;
};

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes the low byte first; for example, 0x1234 with 2 bytes appends 0x34 and then 0x12. The
// shift binds tighter than the mask, so each step takes byte i of the value.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

// A mono 16-bit PCM WAV of a quiet tone.
std::string toneWav(int sampleRate, int milliseconds) {
  // At 22050 frames a second for 500 ms, 22050 * 500 / 1000 gives 11025 frames, and at two bytes a
  // frame that is 22050 data bytes.
  const std::uint32_t frames = static_cast<std::uint32_t>(sampleRate * milliseconds / 1000);
  const std::uint32_t dataBytes = frames * 2;
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk
  // with its header and 8 for the data chunk's header make the 36.
  appendLittleEndian(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  appendLittleEndian(wav, 16, 4);                                      // format block size
  appendLittleEndian(wav, 1, 2);                                       // PCM
  appendLittleEndian(wav, 1, 2);                                       // mono
  appendLittleEndian(wav, static_cast<std::uint32_t>(sampleRate), 4);  // frames a second
  // Bytes a second: frames a second times two bytes for one 16-bit channel.
  appendLittleEndian(wav, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  appendLittleEndian(wav, 2, 2);   // bytes a frame
  appendLittleEndian(wav, 16, 2);  // bits a sample
  wav += "data";
  appendLittleEndian(wav, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // An amplitude of 3000 keeps the tone well inside the 16-bit range. Each frame moves the sine
    // on by 0.1 radians.
    const auto sample = static_cast<std::int16_t>(3000 * std::sin(i * 0.1));
    appendLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
  }
  return wav;
}

// Characters outside the alphabet are skipped, so padding and line breaks are ignored. Every six
// bits join the accumulator, and a byte is written whenever eight are ready: four characters give
// 24 bits, which is three bytes. Bits left over at the end, fewer than eight, are dropped.
std::string fromBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (char c : text) {
    const std::size_t value = alphabet.find(c);
    if (value == std::string::npos) {
      continue;
    }
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes += static_cast<char>(bits >> bitCount & 0xFF);
    }
  }
  return bytes;
}

// A quarter of a second of a tone, Ogg Vorbis, mono, 8000 frames a second:
// made once with the reference Vorbis encoder, as there is none to call here.
const char* const kToneOggBase64 =
    "T2dnUwACAAAAAAAAAAABAAAAAAAAAAQYzSMBHgF2b3JiaXMAAAAAAUAfAAAAAAAAQB8AAAAA"
    "AACZAU9nZ1MAAAAAAAAAAAAAAQAAAAEAAABsy1XYCkT//////////5ADdm9yYmlzNAAAAFhp"
    "cGguT3JnIGxpYlZvcmJpcyBJIDIwMjAwNzA0IChSZWR1Y2luZyBFbnZpcm9ubWVudCkAAAAA"
    "AQV2b3JiaXMPQkNWAQAAAQAMUhQhJRlTSmMIlVJSKQUdY1BbRx1j1DlGIWQQU4hJGaV7TyqV"
    "WErIEVJYKUUdU0xTSZVSlilFHWMUU0ghU9YxZaFzFEuGSQklbE2udBZL6JljljFGHWPOWkqd"
    "Y9YxRR1jUlJJoXMYOmYlZBQ6RsXoYnwwOpWiQii+x95S6S2FiluKvdcaU+sthBhLacEIYXPt"
    "tdXcSmrFGGOMMcbF4lMogtCQVQAAAQAAQAQBQkNWAQAKAADCUAxFUYDQkFUAQAYAgAAURXEU"
    "x3EcR5IkywJCQ1YBAEAAAAIAACiO4SiSI0mSZFmWZVmWpnmWqLmqL/uuLuuu7eq6DoSGrAQA"
    "gAAAGEahdUwqgxBDykOEFGPQM6MQQwxMxhxjTjSkDDKIM8WQMohbLC6oEAShISsCgCgAAMAY"
    "xBhiDDnnpGRSIueYlE5KA52j1FHKKJUUS4wZpRJbiTGCzlHqKGWUQoylxYxSibHEVAAAQIAD"
    "AECAhVBoyIoAIAoAgDAGKYWUQowp5hRziDHlHIMMMcYgZM4p6BiTTkrlnJPOSYkYY84xB5Vz"
    "TkrnpHLQScmkEwAAEOAAABBgIRQasiIAiBMAMEiSplmaJoqWpomiZ4qq6omiqlqeZ5qeaaqq"
    "Z5qqaqqq65qq6sqW55mmZ5qq6pmmqoqm6rqmqrqup6q2bLqqLpuuatuu7Pq2a7u+7qmqbJuq"
    "K+um6sq66sq27rq27Uuep6qiqrquZ6quq7qubquua9uaasquqbqybbquLbuybOuuLOu6Zqqu"
    "bLqqLZuuLOuu7Nq2Ksu6L7qubquyrPuqLPu+bOu67tq68Iuua+uqLOu+Ksu+Mdu28Mu6LhyT"
    "J6qqp6qu65mq66qua9uq69q6ppqubLquLZuqK9uqLOu2K8u2rpmqLJuuK9um68qyKsu+78qy"
    "bouu6+umLOu6KsvC7uq6Mcy2rfui6+q6Ksu6r8qyrru67vuybgu7pqq6bsqyr5uyrPu2rgvL"
    "rNu6Mbqu76uyLfyqLAu/rvvCMus+Y3RdX1dtWRhW2fZ93feVY9Z1YVltW/ldW2e8vm4Mu278"
    "yq0Ly7LatrHMuq0sr68bwy7sfFv4lZqq2rbpurpuyrKvy7outHXdV0bX9X3Vtn1flWXft4Vf"
    "aRvDsIyuq/uqLOvCa8vKL+u6sOzCLyyrbSu/q+vKMNu6sNy+sCy/7gvLqtu+7+q60rV1Zbl9"
    "n7Ert/ELAAAYcAAACDChDBQasiIAiBMAQBByDikGoWIKQgihpBBCKhVjUjLmpGTOSSmllBRK"
    "Sa1iTErmnJTMMSmhlJZKKamEUloqpcQUSmktpdZiSqnFUEprpaTWSkmtpZRiTK3FGDEmJXNO"
    "SuaclJJSayWV1jLnKGUOSuogpJRKKq2k1GLmnKQOOisdhNRKKjGVlGILqcRWSmqtpBRjKzHV"
    "1FqOIaUYS0qxlZRabTHV1lqrNWJMSuaclMw5KiWl1koqrWXOSeogtNQ5KKmk1GIqKcXKOUkd"
    "hJQyyKiUlForqcQSUomttBRjKanF1GKuKcUWQ0ktlpRaLKnE1mKMtbVUUyelxZJSjCWVGFus"
    "ubbWagylxFZKi7GklFtrMdcWY46hpBZLK7GVlFpsteXYWss1tVRjSq3WFmONMeWUa609p9Zi"
    "TTHV2lqsudWWW8y1505Ka6WUFktKMbbWYo0x5hxKaa2kFFspKcbWWq2txVxDKbGV0losqcTY"
    "Yqy1xVZjaq3GFlutpbVaa629xlZbLq3V3GKsPbWUa6y15lhTbQUAAAw4AAAEmFAGCg1ZCQBE"
    "AQAAxjDGGIRGKceck9Io5ZxzUirnIISQUuYchBBSypyDUEpLmXMQSkkplJJSaq2FUlJqrbUC"
    "AAAKHAAAAmzQlFgcoNCQlQBAKgCAwXE0TRRV1XV9X7EsUVRV15Vt41csTRRVVXZtW/g1UVRV"
    "17Vt2xZ+TRRVVXZl2baFoqq6sm3bsm4Lw6iqrmvbsm3rqK6r27qt27ovVF1Zlm1bt3Ud17Z1"
    "3fZ1XfgZs23rtm7rvvAjDEff+CHk4/t0QggAAE9wAAAqsGF1hJOiscBCQ1YCABkAAIAxShmF"
    "GDNIMaYYY0wxxpgAAIABBwCAABPKQKEhKwKAKAAAwDnnnHPOOeecc84555xzzjnnnHOOMcYY"
    "Y4wxxhhjjDHGGGOMMcYYY4wxxhhjjDHGGGNMAMBOhAPAToSFUGjISgAgHAAAQAghKSmllFJK"
    "EVPOQUkppZRSqhSDjEpKKaWUUqQUdZRSSimllCKloKSSUkoppZRJSSmllFJKKaWMOkoppZRS"
    "SimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWU"
    "UkoppZRSSimlVEoppZRSSimllFJKKaUUAGDy4AAAlWDjDCtJZ4WjwYWGrAQAcgMAAIUYgxBC"
    "aa2kVFJKJVXOQSgllJRKSimVlFKqmIMQSiqppZJSSim10kEooZRQSikllFJKKCWEEEoJoZRU"
    "QiuphFJKB6GEEkIpoYRUSikllM5BKCGFDkJJpZTUQkgddFRSKSGVUkopJaWUOgihlJJSSy2V"
    "UlpKqXQSUimpldRSaqm1klIJoaRWSkklpdJaSSW1EkpJJaWUUksphVRSSSWEklIqJbWWWkqp"
    "tdZSSKmVlFJKqaXUUkolpZBKSqmUklJqJZWUUmohlZRKSSmk1EoppaRUQkmppVJaSi21lEpJ"
    "qbRUUkmllJRKSSmlUkpLKaUSSkqppZRaSSmFklJKKZWSUksltVRKCiWllFJJqbSUUksplZJS"
    "AQBABw4AAAFGVFqInWZceQSOKGSYgAIAAEAAQIAJIDBAUDAKQYAwAgEAAAAAwAAAHwAARwEQ"
    "EdGcwQFCgsICQ4PDAwAAAAAAAAAAAAAAgE9nZ1MABNAHAAAAAAAAAQAAAAIAAACrtIseCQ8O"
    "DQ4ODQ4NINbUDsJkCa8AABjqAQBSAtLW/YpWwksAAAA9CgAAztb1llaCEgAAQBcFANLW/YpW"
    "wkoAAAD9DwAA0tb9ilZCpwAAAHr/AQDK1nWXVkLvAwCA3goA0tb9ilZCpwUAANo9AQDW1v0z"
    "rYQVAQCAfhMA2hOb07JhZQCgCDsTAFBWfCtvN5+a5m62fV2YUudNAgk=";

class SoundStoreTest : public ::testing::Test {
 protected:
  // The decoder is opened once for the whole suite, and the result is kept so that each test's
  // SetUp can fail with the error text.
  static void SetUpTestSuite() {
    std::string error;
    decoderOpened_ = platform::openSoundDecoder(false, error);
    decoderError_ = error;
  }
  static void TearDownTestSuite() { platform::closeSoundDecoder(); }

  void SetUp() override {
    ASSERT_TRUE(decoderOpened_) << decoderError_;
    // The tone is 500 ms long, which the tests check as the lengthMs the host receives.
    writeBytes("tone.wav", toneWav(22050, 500));
    // Attaching is needed for plays to reach the host; without a host, a play returns -1.
    store_.attach(&host_);
  }
  // Detaching stops and frees every sound that is still loaded, before the host member is
  // destroyed.
  void TearDown() override { store_.attach(nullptr); }

  // Closes the decoder and begins opening it again, held until its go-ahead,
  // so that loads meet the opening under way.
  static void beginHeldOpening() {
    platform::closeSoundDecoder();
    platform::beginOpeningSoundDecoder(false, true);
  }

  int loadTone(int voices) {
    // EXPECT rather than ASSERT lets the test go on with the handle it got.
    const int handle = store_.load("tone.wav", voices);
    EXPECT_GT(handle, 0);
    return handle;
  }

  std::vector<int> startedVoices() const {
    std::vector<int> voices;
    for (const RecordingHost::Start& start : host_.starts) {
      voices.push_back(start.voice);
    }
    return voices;
  }

  // Static so that the static SetUpTestSuite can fill it in.
  static bool decoderOpened_;
  static std::string decoderError_;
  testsupport::TempFolder folder_;
  RecordingHost host_;
  SoundStore store_;
};

bool SoundStoreTest::decoderOpened_ = false;
std::string SoundStoreTest::decoderError_;

TEST_F(SoundStoreTest, DecodesWavAndOggVorbisAndMeasuresThem) {
  writeBytes("tone.ogg", fromBase64(kToneOggBase64));
  struct Case {
    const char* file;
    int lengthMs;
  };
  // The length is allowed to be off by 5 ms, for rounding in the store's measurement.
  for (const Case c : {Case{"tone.wav", 500}, Case{"tone.ogg", 250}}) {
    SCOPED_TRACE(c.file);
    const int handle = store_.load(c.file, 1);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(store_.play(handle, platform::PlayKind::Once), 0);
    EXPECT_EQ(host_.starts.back().handle, handle);
    EXPECT_NEAR(host_.starts.back().lengthMs, c.lengthMs, 5);
    // An effect loaded with load reaches the host without a stream.
    EXPECT_FALSE(host_.starts.back().streamed) << "an effect is held decoded";
  }
}

TEST_F(SoundStoreTest, MusicIsToldByItsContentStreamedAndMeasured) {
  writeBytes("tone.ogg", fromBase64(kToneOggBase64));
  // These names are crossed: wave.ogg holds WAV bytes and vorbis.wav holds Ogg bytes. Each still
  // plays with its own content's length, so the format is judged by content and not by extension.
  writeBytes("wave.ogg", toneWav(22050, 500));
  writeBytes("vorbis.wav", fromBase64(kToneOggBase64));
  struct Case {
    const char* file;
    int lengthMs;
  };
  for (const Case c : {Case{"tone.wav", 500}, Case{"tone.ogg", 250}, Case{"wave.ogg", 500}, Case{"vorbis.wav", 250}}) {
    SCOPED_TRACE(c.file);
    const int handle = store_.loadMusic(c.file);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(store_.play(handle, platform::PlayKind::Loop), 0);
    EXPECT_EQ(host_.starts.back().handle, handle);
    EXPECT_TRUE(host_.starts.back().streamed);
    EXPECT_TRUE(host_.starts.back().loop);
    EXPECT_NEAR(host_.starts.back().lengthMs, c.lengthMs, 5);
  }
}

TEST_F(SoundStoreTest, MusicHasOneVoiceThatAReplayRestarts) {
  const int handle = store_.loadMusic("tone.wav");
  ASSERT_GT(handle, 0);
  // A volume set before any play is used by the later starts.
  ASSERT_EQ(store_.setVolume(handle, 90), 0);
  store_.play(handle, platform::PlayKind::Loop);
  // The second play stops voice 100 before starting 101, because music has a single voice.
  store_.play(handle, platform::PlayKind::Loop);
  EXPECT_EQ(startedVoices(), (std::vector<int>{100, 101}));
  EXPECT_EQ(host_.stops, std::vector<int>{100});
  EXPECT_EQ(host_.starts.back().volume, 90);
  EXPECT_EQ(store_.isPlaying(handle), 1);
  // Removing a handle stops its voice, which is still sounding.
  ASSERT_EQ(store_.remove(handle), 0);
  EXPECT_EQ(host_.stops, (std::vector<int>{100, 101}));
}

TEST_F(SoundStoreTest, MissingOrUndecodableFilesDoNotLoad) {
  writeBytes("text.wav", "this is not a sound");
  writeBytes("empty.ogg", "");
  // An empty name is refused by both kinds of load, the same as a missing or undecodable file.
  for (const char* file : {"missing.wav", "text.wav", "empty.ogg", ""}) {
    EXPECT_EQ(store_.load(file, 1), -1) << file;
    EXPECT_EQ(store_.loadMusic(file), -1) << file << " as music";
  }
}

TEST_F(SoundStoreTest, NothingLoadsWhileTheDecoderIsClosed) {
  // Closing twice, and opening twice below, must both be harmless.
  platform::closeSoundDecoder();
  platform::closeSoundDecoder();
  EXPECT_EQ(store_.load("tone.wav", 1), -1);
  EXPECT_EQ(store_.loadMusic("tone.wav"), -1);

  std::string error;
  ASSERT_TRUE(platform::openSoundDecoder(false, error)) << error;
  ASSERT_TRUE(platform::openSoundDecoder(false, error)) << error;
  EXPECT_GT(store_.load("tone.wav", 1), 0);
}

TEST_F(SoundStoreTest, LoadsWhileTheDecoderOpensWaitAndAPlayLetsTheOpeningEnd) {
  beginHeldOpening();
  writeBytes("text.wav", "this is not a sound");
  EXPECT_EQ(platform::soundDecoderState(false), platform::SoundDecoderState::Opening);

  // While the decoder is still opening, a file that exists gets a handle even if it cannot be
  // decoded; only a missing file is refused at once.
  const int effect = store_.load("tone.wav", 2);
  const int music = store_.loadMusic("tone.wav");
  const int broken = store_.load("text.wav", 1);
  EXPECT_EQ(store_.load("missing.wav", 1), -1) << "a missing file is refused at once";
  EXPECT_EQ(store_.loadMusic("missing.wav"), -1);
  ASSERT_GT(effect, 0);
  ASSERT_GT(music, 0);
  ASSERT_GT(broken, 0);
  EXPECT_EQ(store_.setVolume(effect, 80), 0);
  // A sound that is waiting to be decoded is not playing, but its handle is valid, so the call
  // returns 0 rather than -1.
  EXPECT_EQ(store_.isPlaying(effect), 0);
  // decodeWaiting does not end an opening that is held, and it starts no voice.
  store_.decodeWaiting(false);
  EXPECT_EQ(platform::soundDecoderState(false), platform::SoundDecoderState::Opening);
  EXPECT_TRUE(host_.starts.empty());

  // Before the go-ahead: the play lets the opening begin and waits for it.
  ASSERT_EQ(store_.play(effect, platform::PlayKind::Once), 0);
  EXPECT_EQ(host_.starts.back().handle, effect);
  EXPECT_NEAR(host_.starts.back().lengthMs, 500, 5);
  EXPECT_EQ(host_.starts.back().volume, 80);
  ASSERT_EQ(store_.play(music, platform::PlayKind::Loop), 0);
  EXPECT_EQ(host_.starts.back().handle, music);
  EXPECT_TRUE(host_.starts.back().streamed);
  // The undecodable file fails only at its play, after the opening has let it be tried.
  EXPECT_EQ(store_.play(broken, platform::PlayKind::Once), -1) << "undecodable: silent";
  EXPECT_EQ(host_.starts.size(), 2U);
  EXPECT_EQ(store_.remove(broken), 0);
}

TEST_F(SoundStoreTest, WaitingSoundsAreDecodedInTheFirstFrameAfterTheOpening) {
  beginHeldOpening();
  const int handle = store_.load("tone.wav", 1);
  ASSERT_GT(handle, 0);
  platform::allowSoundDecoderOpening();
  ASSERT_EQ(platform::soundDecoderState(true), platform::SoundDecoderState::Open);
  // After the opening, this call decodes the sound that was waiting to be decoded.
  store_.decodeWaiting(false);
  std::remove("tone.wav");  // decoded already: the file is no longer needed
  ASSERT_EQ(store_.play(handle, platform::PlayKind::Once), 0);
  EXPECT_NEAR(host_.starts.back().lengthMs, 500, 5);
}

// Closing while the opening is held leaves the decoder Closed, and the sound that was loaded
// meanwhile cannot play.
TEST_F(SoundStoreTest, AnOpeningClosedBeforeItsGoAheadOpensNothingAndItsSoundsStaySilent) {
  beginHeldOpening();
  const int handle = store_.load("tone.wav", 1);
  ASSERT_GT(handle, 0);
  platform::closeSoundDecoder();
  EXPECT_EQ(platform::soundDecoderState(false), platform::SoundDecoderState::Closed);
  EXPECT_EQ(store_.play(handle, platform::PlayKind::Once), -1);
  EXPECT_TRUE(host_.starts.empty());
  std::string error;
  // The decoder state is shared by the whole suite, so it is reopened here for the tests that
  // follow.
  ASSERT_TRUE(platform::openSoundDecoder(false, error)) << error;
}

TEST_F(SoundStoreTest, PlaysTakeTheVoicesInTurnRestartingOneStillSounding) {
  // Three voices: the first three plays start 100, 101 and 102. The fourth takes the first voice
  // slot again; 100 is still sounding there, so it is stopped before 103 starts.
  const int handle = loadTone(3);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(store_.play(handle, platform::PlayKind::Once), 0);
  }
  EXPECT_EQ(startedVoices(), (std::vector<int>{100, 101, 102, 103}));
  EXPECT_EQ(host_.stops, std::vector<int>{100}) << "the fourth play restarts the oldest voice";

  host_.finish(101);
  // Next in turn is the slot holding 101, which the host has finished, so 104 starts there without
  // a stop.
  ASSERT_EQ(store_.play(handle, platform::PlayKind::Once), 0);
  EXPECT_EQ(host_.stops, std::vector<int>{100}) << "a finished voice is reused without a stop";
}

TEST_F(SoundStoreTest, FewerThanOneVoiceCountsAsOne) {
  // Each count loads a new handle. A second play stopping the first voice shows that the handle
  // got exactly one voice.
  for (int voices : {1, 0, -3}) {
    SCOPED_TRACE(voices);
    host_.stops.clear();
    const int handle = loadTone(voices);
    store_.play(handle, platform::PlayKind::Once);
    const int first = host_.starts.back().voice;
    store_.play(handle, platform::PlayKind::Once);
    EXPECT_EQ(host_.stops, std::vector<int>{first});
  }
}

TEST_F(SoundStoreTest, OnlyLoopLoops) {
  // With a single voice, each play in the loop restarts it; only the loop flag of each new start
  // is checked.
  const int handle = loadTone(1);
  using platform::PlayKind;
  struct Case {
    PlayKind kind;
    bool loops;
  };
  // Values outside the enumeration (a cast int) play once.
  for (const Case c :
       {Case{PlayKind::Once, false}, Case{PlayKind::Loop, true}, Case{static_cast<PlayKind>(0), false},
        Case{static_cast<PlayKind>(2), false}, Case{static_cast<PlayKind>(-1), false}}) {
    ASSERT_EQ(store_.play(handle, c.kind), 0);
    EXPECT_EQ(host_.starts.back().loop, c.loops) << "kind " << static_cast<int>(c.kind);
  }
}

TEST_F(SoundStoreTest, VolumeIsClampedAndUsedByLaterPlays) {
  const int handle = loadTone(1);
  store_.play(handle, platform::PlayKind::Once);
  // A handle that has never had setVolume called on it plays at 255.
  EXPECT_EQ(host_.starts.back().volume, 255) << "a new sound plays at full volume";
  struct Case {
    int asked;
    int used;
  };
  // The volume is clamped to the range 0 to 255: -5 plays at 0 and 300 plays at 255.
  for (const Case c : {Case{128, 128}, Case{-5, 0}, Case{300, 255}, Case{0, 0}}) {
    ASSERT_EQ(store_.setVolume(handle, c.asked), 0);
    store_.play(handle, platform::PlayKind::Once);
    EXPECT_EQ(host_.starts.back().volume, c.used) << "asked " << c.asked;
  }
}

TEST_F(SoundStoreTest, PlayingLastsUntilEveryVoiceFinishesOrIsStopped) {
  const int handle = loadTone(2);
  EXPECT_EQ(store_.isPlaying(handle), 0);
  store_.play(handle, platform::PlayKind::Once);
  store_.play(handle, platform::PlayKind::Loop);
  // Two voices are sounding, 100 and 101; isPlaying stays 1 until both have ended.
  EXPECT_EQ(store_.isPlaying(handle), 1);
  host_.finish(100);
  EXPECT_EQ(store_.isPlaying(handle), 1);
  host_.finish(101);
  EXPECT_EQ(store_.isPlaying(handle), 0);

  store_.play(handle, platform::PlayKind::Once);
  store_.play(handle, platform::PlayKind::Loop);
  // A stop ends every voice of the handle, 102 and then 103, in the order they were started.
  ASSERT_EQ(store_.stop(handle), 0);
  EXPECT_EQ(host_.stops, (std::vector<int>{102, 103}));
  EXPECT_EQ(store_.isPlaying(handle), 0);
}

TEST_F(SoundStoreTest, ARefusedVoiceFailsThePlay) {
  const int handle = loadTone(1);
  host_.refuseVoices = true;
  // A play whose voice the host refuses leaves nothing counted as playing.
  EXPECT_EQ(store_.play(handle, platform::PlayKind::Once), -1);
  EXPECT_EQ(store_.isPlaying(handle), 0);
}

TEST_F(SoundStoreTest, RemovedAndUnknownHandlesAreRefused) {
  const int removed = loadTone(1);
  store_.play(removed, platform::PlayKind::Loop);
  ASSERT_EQ(store_.remove(removed), 0);
  EXPECT_EQ(host_.stops, std::vector<int>{100});

  const std::size_t startsBefore = host_.starts.size();
  // After removal, the handle is refused like 0, a negative handle and one never given out. None
  // of the five calls reaches the host.
  for (int handle : {removed, 0, -1, 999}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(store_.play(handle, platform::PlayKind::Once), -1);
    EXPECT_EQ(store_.setVolume(handle, 10), -1);
    EXPECT_EQ(store_.isPlaying(handle), -1);
    EXPECT_EQ(store_.stop(handle), -1);
    EXPECT_EQ(store_.remove(handle), -1);
  }
  EXPECT_EQ(host_.starts.size(), startsBefore);
  EXPECT_EQ(host_.stops.size(), 1U);
}

TEST_F(SoundStoreTest, DetachingStopsAndFreesEverySound) {
  const int first = loadTone(1);
  const int second = loadTone(1);
  store_.play(first, platform::PlayKind::Loop);
  store_.play(second, platform::PlayKind::Once);
  // Detaching stops each sounding voice, in load order here, and forgets every handle.
  store_.attach(nullptr);
  EXPECT_EQ(host_.stops, (std::vector<int>{100, 101}));
  EXPECT_TRUE(host_.playing.empty());
  EXPECT_EQ(store_.isPlaying(first), -1);
  EXPECT_EQ(store_.remove(second), -1);
}

TEST_F(SoundStoreTest, WithoutAHostSoundsLoadButDoNotPlay) {
  // A store that was never attached still decodes, because the decoder is open; only plays fail.
  SoundStore detached;
  const int handle = detached.load("tone.wav", 1);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(detached.play(handle, platform::PlayKind::Once), -1);
  EXPECT_EQ(detached.isPlaying(handle), 0);
  // Stopping succeeds on a loaded handle even with no host and no voices.
  EXPECT_EQ(detached.stop(handle), 0);
  EXPECT_TRUE(host_.starts.empty());
}

}  // namespace
