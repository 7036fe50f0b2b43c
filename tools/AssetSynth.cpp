/*
 * Implements the sample helpers used by the sound and music builders. Oscillators read a phase
 * counted in cycles. Envelopes and the one-pole filters shape float buffers in place, and mixInto
 * and normalise combine and level them. wavBytes packs a finished buffer into a little-endian
 * 16-bit PCM WAVE file, and it is the only step that clamps samples to -1..1.
 */
#include "tools/AssetSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

double oscillator(Shape shape, double phase) {
  // Only the fractional part of the phase is used, so a phase that keeps growing (as sweep
  // accumulates it) or one that is negative still lands in 0..1.
  const double f = phase - std::floor(phase);
  switch (shape) {
    case Shape::Sine: return std::sin(2.0 * std::numbers::pi * f);
    case Shape::Square: return f < 0.5 ? 0.7 : -0.7;
    case Shape::Saw: return 2.0 * f - 1.0;
    // Rises from -1 at f = 0 to +1 at f = 0.5, then falls back to -1 as f nears 1.
    case Shape::Triangle: return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
  }
  return 0.0;
}

double envelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  // With attack 0 the ramp is skipped and this starts at 1. After one more `decay` of seconds it
  // is e^-1, about 0.37, so `decay` must not be zero.
  return std::exp(-(t - attack) / decay);
}

// MIDI 69 is 440 Hz, with 12 steps to the octave; for example 72 gives about 523.25 Hz.
double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void lowPass(Samples& s, double cutoff, int rate) {
  // Standard one-pole smoothing factor: 1200 Hz at 22050 gives a ≈ 0.29. Because y starts at 0,
  // the first samples are pulled toward silence.
  const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
  double y = 0;
  for (float& v : s) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

void highPass(Samples& s, double cutoff, int rate) {
  Samples low = s;
  lowPass(low, cutoff, rate);
  // The high band is whatever the low-passed copy removed.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void mixInto(Samples& dst, const Samples& src, std::size_t at, double gain, bool wrap) {
  // Without wrap, dst grows to fit. With wrap, indices run modulo dst.size(), so dst must not be
  // empty, and a src longer than dst is laid over itself.
  if (!wrap && dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) {
    dst[(at + i) % dst.size()] += static_cast<float>(src[i] * gain);
  }
}

void normalise(Samples& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // A silent buffer is left as it is rather than divided by zero.
  if (m <= 0) return;
  const float k = static_cast<float>(peak / m);
  for (float& v : s) v *= k;
}

namespace {
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 255U));
  out.push_back(static_cast<char>((v >> 8) & 255U));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFFU);
  put16(out, v >> 16);
}
}  // namespace

std::string wavBytes(const Samples& s, int rate, int channels) {
  const auto frameBytes = static_cast<std::uint32_t>(2 * channels);
  const auto dataBytes = static_cast<std::uint32_t>(s.size()) * frameBytes;
  std::string out = "RIFF";
  // The 36 covers "WAVE", the 24-byte fmt chunk and the 8-byte data header.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<std::uint32_t>(channels));
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate) * frameBytes);
  put16(out, frameBytes);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (float v : s) {
    // ±1 maps to ±32767. The int16 to uint16 cast keeps the two's-complement bits that put16
    // writes.
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    const auto sample = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    for (int c = 0; c < channels; ++c) put16(out, sample);
  }
  return out;
}

}  // namespace assetgen
