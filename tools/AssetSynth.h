// Sample-level helpers shared by the sound effects and the music: oscillators,
// envelopes, filters and the mixing of one sound into another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/AssetKit.h"

namespace assetgen {

using Samples = std::vector<float>;

enum class Shape { Sine, Square, Saw, Triangle };

double oscillator(Shape shape, double phase);  // phase in cycles
// A note's loudness over time: attack, then an exponential fall with `decay` seconds.
double envelope(double t, double attack, double decay);
double noteFrequency(int midi);

// One-pole low- and high-pass filters run over a whole buffer.
void lowPass(Samples& s, double cutoff, int rate);
void highPass(Samples& s, double cutoff, int rate);
// Adds `src` into `dst` from sample `at`, scaled; wraps around the end when
// `wrap` (music loops), else grows `dst`.
void mixInto(Samples& dst, const Samples& src, std::size_t at, double gain, bool wrap);
// Scales so the loudest sample reaches `peak`.
void normalise(Samples& s, double peak);

// 16-bit PCM in a RIFF WAVE file, each sample on every one of `channels`.
std::string wavBytes(const Samples& s, int rate, int channels);

}  // namespace assetgen
