// The four music tracks: each a loop of whole bars written note by note from
// a chord progression, with a seeded melody, bass, pads and drums, rendered
// circularly (tails wrap to the start) so the loop point has no click, and
// encoded as Ogg Vorbis with a fixed stream serial.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/AssetGenerator.h"
#include "tools/AssetSynth.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr int kRest = -100;

struct Track {
  AssetId id;
  double bpm;
  int bars;
  int root;                  // midi note of the key
  std::vector<int> scale;    // steps above the root
  std::vector<int> chords;   // scale degree of each bar's chord, cycled
  Shape lead;
  Shape bassShape;
  double leadDecay;
  int notesPerBeat;          // melody density
  bool drums;
  bool drone;
  std::uint32_t seed;
};

int degreeNote(const Track& t, int degree) {
  const int n = static_cast<int>(t.scale.size());
  const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
  return t.root + 12 * octave + t.scale[static_cast<std::size_t>(degree - octave * n)];
}

Samples voice(Shape shape, double freq, double seconds, double attack, double decay, double vibrato) {
  Samples s(static_cast<std::size_t>(seconds * kRate), 0.0f);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += freq * (1.0 + vibrato * std::sin(2.0 * 3.14159265 * 5.0 * t)) / kRate;
    double env = envelope(t, attack, decay);
    // Release over the last 30 ms.
    const double left = seconds - t;
    if (left < 0.03) env *= left / 0.03;
    s[i] = static_cast<float>(oscillator(shape, phase) * env);
  }
  return s;
}

Samples drumHit(int kind, std::uint32_t seed) {
  Rng rng(seed);
  if (kind == 0) {  // kick
    Samples s(static_cast<std::size_t>(0.25 * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      phase += (45.0 + 120.0 * std::exp(-t * 30)) / kRate;
      s[i] = static_cast<float>(std::sin(2.0 * 3.14159265 * phase) * std::exp(-t * 12));
    }
    return s;
  }
  const double len = kind == 1 ? 0.18 : 0.05;
  Samples s(static_cast<std::size_t>(len * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>((rng.uniform() * 2 - 1) * std::exp(-t * (kind == 1 ? 20 : 70)));
  }
  if (kind == 2) highPass(s, 5000, kRate);
  else lowPass(s, 3500, kRate);
  return s;
}

Samples render(const Track& t) {
  const double beat = 60.0 / t.bpm;
  const double bar = beat * 4;
  const auto total = static_cast<std::size_t>(std::lround(bar * t.bars * kRate));
  Samples mixdown(total, 0.0f);
  Rng rng(t.seed);
  const auto sampleAt = [&](double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)) % total; };
  // Two one-bar motifs as scale steps above the chord's root: a walk that
  // lands on chord tones on the beat, with a few rests.
  std::vector<int> motifs[2];
  for (std::vector<int>& m : motifs) {
    int step = 0;
    for (int i = 0; i < 4 * t.notesPerBeat; ++i) {
      if (i > 0 && rng.uniform() < 0.2) {
        m.push_back(kRest);
        continue;
      }
      if (i % t.notesPerBeat == 0) {
        const int tones[4] = {0, 2, 4, 7};
        int best = tones[0];
        for (int tone : tones) {
          if (std::abs(tone - step) < std::abs(best - step) || (std::abs(tone - step) == std::abs(best - step) && rng.uniform() < 0.5)) best = tone;
        }
        step = best;
      } else {
        step = std::clamp(step + static_cast<int>(rng.uniform() * 5) - 2, -3, 9);
      }
      m.push_back(step);
    }
  }
  for (int b = 0; b < t.bars; ++b) {
    const int chord = t.chords[static_cast<std::size_t>(b) % t.chords.size()];
    const double start = bar * b;
    // Pad: the chord's three notes held for the bar.
    for (int k = 0; k < 3; ++k) {
      Samples pad = voice(t.drone ? Shape::Saw : Shape::Triangle, noteFrequency(degreeNote(t, chord + 2 * k)), bar, bar * 0.3, bar, 0.004);
      lowPass(pad, t.drone ? 500 : 1400, kRate);
      mixInto(mixdown, pad, sampleAt(start), 0.12, true);
    }
    // Bass: the root on each beat (eighths for driving tracks).
    const int bassSteps = t.drums && t.bpm > 130 ? 8 : (t.drone ? 1 : 4);
    for (int i = 0; i < bassSteps; ++i) {
      const double len = bar / bassSteps;
      const int note = degreeNote(t, chord - 7) + (i % 4 == 3 && bassSteps == 8 ? 12 : 0);
      Samples bass = voice(t.bassShape, noteFrequency(note), len * 0.95, 0.005, t.drone ? bar : len * 0.6, 0.0);
      lowPass(bass, 900, kRate);
      mixInto(mixdown, bass, sampleAt(start + len * i), 0.35, true);
    }
    // Melody: the bar's motif laid on its chord; phrases of four bars run
    // A A B A with the last bar cut short so phrases breathe.
    const int steps = 4 * t.notesPerBeat;
    const std::vector<int>& motif = motifs[b % 4 == 2 ? 1 : 0];
    for (int i = 0; i < steps; ++i) {
      if (b % 4 == 3 && i >= steps - t.notesPerBeat * 2) break;
      if (motif[static_cast<std::size_t>(i)] == kRest) continue;
      const int degree = std::clamp(chord + 7 + motif[static_cast<std::size_t>(i)], 4, 18);
      const double len = beat / t.notesPerBeat;
      Samples n = voice(t.lead, noteFrequency(degreeNote(t, degree) + 12), len * 1.8, 0.01, t.leadDecay, 0.006);
      mixInto(mixdown, n, sampleAt(start + len * i), 0.22, true);
      if (t.drone) mixInto(mixdown, n, sampleAt(start + len * i + beat * 0.75), 0.08, true);  // cave echo
    }
    if (t.drums) {
      for (int i = 0; i < 8; ++i) {
        const double s8 = start + beat * 0.5 * i;
        if (i % 4 == 0 || (t.bpm > 130 && i % 4 == 3)) mixInto(mixdown, drumHit(0, 1), sampleAt(s8), 0.5, true);
        if (i % 4 == 2) mixInto(mixdown, drumHit(1, static_cast<std::uint32_t>(b * 8 + i)), sampleAt(s8), 0.25, true);
        mixInto(mixdown, drumHit(2, static_cast<std::uint32_t>(b * 8 + i + 99)), sampleAt(s8), 0.12, true);
      }
    }
  }
  normalise(mixdown, 0.8);
  return mixdown;
}

void appendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

std::string encodeVorbis(const Samples& s, int serial) {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, kRate, 0.3f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  constexpr std::size_t kChunk = 4096;
  std::size_t done = 0;
  bool finished = false;
  while (!finished) {
    const std::size_t n = std::min(kChunk, s.size() - done);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::memcpy(buffer[0], s.data() + done, n * sizeof(float));
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page) != 0) finished = true;
        }
      }
    }
    if (n == 0) finished = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace

std::vector<FileAsset> makeMusic() {
  const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
  const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
  const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
  const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
  const std::vector<Track> tracks = {
      // Village: an easy major tune over I-V-vi-IV, plucked.
      {AssetId::FalmaMusic, 96, 16, 60, major, {0, 4, 5, 3}, Shape::Triangle, Shape::Sine, 0.35, 2, false, false, 11},
      // Forest: brisk dorian with light drums.
      {AssetId::GreenMusic, 120, 20, 62, dorian, {0, 3, 0, 6, 0, 3, 4, 4}, Shape::Square, Shape::Triangle, 0.18, 2, true, false, 23},
      // Cave: slow minor drone with sparse, echoing bells.
      {AssetId::SinMusic, 66, 10, 57, minor, {0, 5, 3, 4}, Shape::Sine, Shape::Saw, 0.8, 1, false, true, 37},
      // Boss: fast harmonic minor with driving bass and drums.
      {AssetId::RenanMusic, 152, 24, 57, harmonic, {0, 0, 5, 4, 0, 3, 5, 4}, Shape::Saw, Shape::Square, 0.12, 2, true, false, 41},
  };
  std::vector<FileAsset> out;
  for (const Track& t : tracks) {
    // The slot seeds the encoder, so each track's bytes stay as they were.
    const int slot = slotOf(t.id);
    out.push_back({slot, encodeVorbis(render(t), 0x4B4D0000 + slot)});
  }
  return out;
}

}  // namespace assetgen
