// The sound effects: short clips, each built from a few tones, sweeps and
// filtered noise bursts so that it reads as what its name says. They are
// written in the sound output's own format (the one signal on every channel),
// so that loading one needs no conversion.
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/store/SoundFormat.h"
#include "tools/AssetGenerator.h"
#include "tools/AssetSynth.h"

namespace assetgen {

namespace {

// The rate the effects are synthesised at: the noise bands' filter and its
// limit depend on it, and the effects were voiced with them so. They are
// raised to the output's rate as they are written.
constexpr int kRate = 22050;
// makeSounds raises each clip by platform::kSoundOutput.rate / kRate in integer division. A
// remainder would be dropped, and the written clips would then play at another pitch and length
// than the ones they were voiced at.
static_assert(platform::kSoundOutput.rate % kRate == 0, "the output's rate must be a whole multiple");
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Lengths truncate to whole samples; for example 0.5 s gives 11025.
Samples blank(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// A tone gliding from f0 to f1 (exponentially), shaped by an envelope.
Samples sweep(Shape shape, double f0, double f1, double seconds, double attack, double decay) {
  // f0 and f1 must both be positive so that the ratio's power stays real.
  Samples s = blank(seconds);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The frequency moves geometrically from f0 at t = 0 to f1 at t = seconds. For example 300 to
    // 1500 Hz over 0.45 s passes 300·√5 ≈ 671 Hz at the midpoint.
    const double f = f0 * std::pow(f1 / f0, t / seconds);
    // Accumulating f/kRate integrates the changing frequency, so the waveform never jumps the way
    // sin(2π·f·t) would while f moves.
    phase += f / kRate;
    s[i] = static_cast<float>(oscillator(shape, phase) * envelope(t, attack, decay));
  }
  return s;
}

// A sweep whose ends are equal, so the ratio is 1 and f stays constant.
Samples tone(Shape shape, double f, double seconds, double attack, double decay) {
  return sweep(shape, f, f, seconds, attack, decay);
}

// White noise through a band that moves from c0 to c1, with an envelope.
Samples noiseBand(std::uint32_t seed, double c0, double c1, double seconds, double attack, double decay) {
  Rng rng(seed);
  Samples s = blank(seconds);
  // A two-pole state-variable band-pass, retuned every sample.
  double low = 0, band = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double c = c0 * std::pow(c1 / c0, t / seconds);
    // Chamberlin state-variable coefficient. The centre is held at kRate/6 = 3675 Hz, which caps
    // the coefficient at 2·sin(π/6) = 1.0. So a 5000 Hz request sounds at 3675 Hz.
    const double f = 2.0 * std::sin(std::numbers::pi * std::min(c, kRate / 6.0) / kRate);
    const double in = rng.uniform() * 2.0 - 1.0;
    // The update order matters: low takes the previous band, high takes the new low, then band
    // takes the new high. 0.7 is the damping on the band feedback.
    low += f * band;
    const double high = in - low - 0.7 * band;
    band += f * high;
    s[i] = static_cast<float>(band * envelope(t, attack, decay));
  }
  // The band-pass output level depends on centre and damping, so each burst is brought to peak 1.
  // The gain passed to `at` then sets its loudness in the mix.
  normalise(s, 1.0);
  return s;
}

// Inharmonic partials ringing together: metal and glass.
Samples partials(const std::vector<double>& freqs, double seconds, double decay, std::uint32_t seed) {
  Rng rng(seed);
  Samples s = blank(seconds);
  for (std::size_t k = 0; k < freqs.size(); ++k) {
    // Each partial gets its own decay, between half and 1.2 times `decay`, so the partials die
    // away at different times.
    const double d = decay * rng.range(0.5, 1.2);
    // Higher partials are quieter: weights are 1.0, ≈0.71, ≈0.56, and so on, down to ≈0.38 for the
    // fifth.
    const double amp = 1.0 / (1.0 + 0.4 * static_cast<double>(k));
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      s[i] += static_cast<float>(amp * std::sin(kTwoPi * freqs[k] * t) * envelope(t, 0.001, d));
    }
  }
  normalise(s, 1.0);
  return s;
}

// Takes dst by value and returns it, so mixes chain. src starts at seconds·kRate samples, and dst
// grows when src runs past its end.
Samples at(Samples dst, const Samples& src, double seconds, double gain) {
  mixInto(dst, src, static_cast<std::size_t>(seconds * kRate), gain, false);
  return dst;
}

Samples notes(const std::vector<int>& midi, double step, Shape shape, double decay, double hold = 0.0) {
  // Room for every step, three decays of tail, and the last note's hold. For LevelUp (5 notes,
  // step 0.09, decay 0.08, hold 0.45) that is 1.14 s. Its last note starts at 0.36 s and lasts
  // 0.77 s, ending at 1.13 s.
  Samples out = blank(step * static_cast<double>(midi.size()) + decay * 3 + hold);
  for (std::size_t i = 0; i < midi.size(); ++i) {
    // Only the last note gets `hold` added to its length and its decay, so the phrase rings out on
    // it.
    const double last = i + 1 == midi.size() ? hold : 0.0;
    Samples n = tone(shape, noteFrequency(midi[i]), decay * 4 + last, 0.005, decay + last);
    // A quieter sine an octave up (MIDI + 12) brightens each note. It is shorter than n, so mixing
    // it in does not grow n.
    Samples o = tone(Shape::Sine, noteFrequency(midi[i] + 12), decay * 3, 0.005, decay * 0.6);
    mixInto(n, o, 0, 0.3, false);
    out = at(out, n, step * static_cast<double>(i), 0.5);
  }
  return out;
}

Samples whoosh(std::uint32_t seed, double c0, double c1, double seconds) {
  // The attack is 45% of the length and the decay 18%, so the noise swells and is then cut off.
  // For 0.26 s it rises for 0.117 s and then falls with a 0.047 s time constant.
  Samples s = noiseBand(seed, c0, c1, seconds, seconds * 0.45, seconds * 0.18);
  return s;
}

Samples thump(double f0, double f1, double seconds, std::uint32_t seed) {
  // A falling sine body, with a 50 ms noise click laid over its start at 0.6 gain.
  Samples body = sweep(Shape::Sine, f0, f1, seconds, 0.002, seconds * 0.3);
  Samples click = noiseBand(seed, 1500, 600, 0.05, 0.001, 0.012);
  return at(body, click, 0, 0.6);
}

Samples bubbles(std::uint32_t seed, int count, double seconds) {
  Rng rng(seed);
  Samples out = blank(seconds);
  for (int i = 0; i < count; ++i) {
    // Starts end 0.12 s before `seconds`, so each 0.09 s bubble fits within the clip.
    const double start = rng.range(0, seconds - 0.12);
    const double f = rng.range(300, 700);
    Samples b = sweep(Shape::Sine, f, f * 2.2, 0.09, 0.004, 0.03);
    out = at(out, b, start, rng.range(0.4, 0.8));
  }
  return out;
}

Samples sparkle(std::uint32_t seed, int count, double seconds, double lo, double hi) {
  Rng rng(seed);
  // The extra 0.3 s holds the tail of the last 0.25 s ping.
  Samples out = blank(seconds + 0.3);
  for (int i = 0; i < count; ++i) {
    // Pings are spread evenly with up to 20 ms of jitter. For example, 6 pings over 0.4 s start
    // near 0, 0.067, …, 0.333 s.
    const double start = seconds * i / count + rng.range(0, 0.02);
    Samples p = tone(Shape::Sine, rng.range(lo, hi), 0.25, 0.002, 0.06);
    out = at(out, p, start, 0.5);
  }
  return out;
}

Samples tremolo(Samples s, double rate, double depth) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Gain swings between 1 and 1 - depth at `rate` Hz. With depth 0.5 it starts at 0.75.
    s[i] *= static_cast<float>(1.0 - depth * (0.5 + 0.5 * std::sin(kTwoPi * rate * static_cast<double>(i) / kRate)));
  }
  return s;
}

Samples finish(Samples s, double peak = 0.85) {
  // Fade the last few milliseconds so no clip ends on a click.
  const std::size_t fade = std::min<std::size_t>(s.size(), kRate / 200);
  for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
  // Peak 0.85 leaves headroom for the overshoot upsample may add.
  normalise(s, peak);
  return s;
}

// Raises the rate by a whole factor: every sample stays where it was and the
// new ones between are interpolated from their neighbours through a windowed
// sinc, so that nothing above the old rate's limit is added. As with any
// band-limited signal, the new samples may reach past the old peak a little.
Samples upsample(const Samples& s, int factor) {
  constexpr int kReach = 16;  // old samples weighed on each side
  const auto count = static_cast<long>(s.size());
  Samples out(s.size() * static_cast<std::size_t>(factor), 0.0f);
  for (long i = 0; i < count; ++i) {
    out[static_cast<std::size_t>(i * factor)] = s[static_cast<std::size_t>(i)];
    for (int p = 1; p < factor; ++p) {
      const double frac = static_cast<double>(p) / factor;
      double sum = 0;
      // k runs from -15 to 16, so with factor 2 (frac 0.5) x spans -15.5 to 15.5, centred on the
      // gap. frac lies strictly between 0 and 1, so x is never 0 and the sinc never divides by
      // zero.
      for (long k = -kReach + 1; k <= kReach; ++k) {
        // Neighbours beyond either end count as silence, so the new samples near the edges lean
        // toward zero.
        if (i + k < 0 || i + k >= count) continue;
        const double x = static_cast<double>(k) - frac;
        const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        // A raised cosine that reaches 0 at |x| = kReach, tapering the truncated sinc.
        const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / kReach);
        sum += s[static_cast<std::size_t>(i + k)] * sinc * window;
      }
      out[static_cast<std::size_t>(i * factor + p)] = static_cast<float>(sum);
    }
  }
  return out;
}

}  // namespace

// Each recipe builds a mono clip at kRate. Clips are written in list order, each tagged with its
// asset's slot.
std::vector<FileAsset> makeSounds() {
  const std::vector<std::pair<AssetId, std::function<Samples()>>> recipes = {
      {AssetId::CursorSound, [] { return tone(Shape::Square, 1760, 0.04, 0.001, 0.008); }},
      {AssetId::OpenSound, [] { return at(tone(Shape::Triangle, 660, 0.16, 0.002, 0.04), tone(Shape::Triangle, 990, 0.14, 0.002, 0.05), 0.05, 1.0); }},
      {AssetId::CloseSound, [] { return at(tone(Shape::Triangle, 990, 0.16, 0.002, 0.04), tone(Shape::Triangle, 620, 0.14, 0.002, 0.05), 0.05, 1.0); }},
      {AssetId::SortSound, [] {
         Samples s = blank(0.3);
         // Four 60 ms ticks, 60 ms apart. Their bands start at 2500, 2200, 1900 and 1600 Hz, each
         // falling to 1500 Hz, with seeds 170 to 173.
         for (int i = 0; i < 4; ++i) s = at(s, noiseBand(170 + i, 2500 - i * 300, 1500, 0.06, 0.003, 0.015), 0.06 * i, 1.0);
         return s;
       }},
      {AssetId::SelectSound, [] { return at(tone(Shape::Sine, 1320, 0.4, 0.002, 0.09), tone(Shape::Sine, 2640, 0.3, 0.002, 0.05), 0, 0.4); }},
      {AssetId::ErrorSound, [] {
         // A second, slightly lower buzz starts at 0.17 s, after the first has ended. The low-pass
         // at 1200 Hz then dulls the square waves' edges.
         Samples s = at(tone(Shape::Square, 130, 0.14, 0.004, 0.2), tone(Shape::Square, 123, 0.16, 0.004, 0.2), 0.17, 1.0);
         lowPass(s, 1200, kRate);
         return s;
       }},
      {AssetId::SwingSound, [] { return whoosh(120, 500, 2200, 0.26); }},
      {AssetId::SwingHighSound, [] { return whoosh(121, 900, 2600, 0.15); }},
      {AssetId::SwingLowSound, [] { return at(whoosh(122, 180, 800, 0.42), sweep(Shape::Sine, 90, 60, 0.42, 0.15, 0.12), 0, 0.4); }},
      {AssetId::Swing2Sound, [] { return whoosh(123, 1500, 5000, 0.12); }},
      {AssetId::HitSound, [] { return thump(160, 55, 0.18, 124); }},
      {AssetId::HitLowSound, [] { return at(thump(95, 32, 0.36, 125), noiseBand(1250, 400, 150, 0.3, 0.002, 0.07), 0, 0.5); }},
      {AssetId::SlashSound, [] { return at(noiseBand(126, 4000, 1200, 0.22, 0.002, 0.05), thump(200, 80, 0.1, 1260), 0, 0.5); }},
      {AssetId::MetalSlashSound, [] {
         // Noise for the cut and ringing partials for the blade, both starting together.
         return at(noiseBand(127, 5000, 1800, 0.2, 0.002, 0.04), partials({1120, 1730, 2590, 3470, 4120}, 0.6, 0.15, 127), 0, 0.7);
       }},
      {AssetId::GlassSound, [] {
         Samples s = partials({2310, 3170, 4020, 5110, 6230, 7040, 3560}, 0.5, 0.07, 128);
         s = at(s, partials({2700, 4400, 5900}, 0.3, 0.05, 1281), 0.06, 0.6);
         return at(s, noiseBand(1282, 6000, 3000, 0.08, 0.001, 0.02), 0, 0.8);
       }},
      {AssetId::PoisonSound, [] { return at(bubbles(129, 7, 0.5), sweep(Shape::Saw, 220, 150, 0.4, 0.01, 0.12), 0, 0.15); }},
      {AssetId::SpeedUpSound, [] { return tremolo(sweep(Shape::Triangle, 300, 1500, 0.45, 0.01, 0.3), 24, 0.5); }},
      {AssetId::SlowSound, [] { return tremolo(sweep(Shape::Triangle, 1200, 180, 0.55, 0.01, 0.35), 10, 0.5); }},
      {AssetId::DepressionSound, [] {
         // Both saws fall to about two thirds of their start, so the pair keeps its interval as it
         // sinks. The 700 Hz low-pass darkens them.
         Samples a = sweep(Shape::Saw, 147, 98, 0.9, 0.05, 0.5);
         Samples b = sweep(Shape::Saw, 175, 116, 0.9, 0.05, 0.5);
         Samples s = at(a, b, 0, 0.8);
         lowPass(s, 700, kRate);
         return s;
       }},
      {AssetId::CureSound, [] { return at(notes({72, 76, 79, 84}, 0.07, Shape::Sine, 0.12, 0.2), sparkle(133, 6, 0.4, 2500, 4000), 0.1, 0.3); }},
      {AssetId::MissSound, [] { return at(whoosh(134, 400, 250, 0.2), sweep(Shape::Sine, 300, 140, 0.18, 0.005, 0.05), 0.03, 0.6); }},
      {AssetId::LevelUpSound, [] { return notes({67, 72, 76, 79, 84}, 0.09, Shape::Square, 0.08, 0.45); }},
      {AssetId::SwitchSound, [] { return at(noiseBand(136, 3000, 2000, 0.03, 0.001, 0.006), noiseBand(1360, 2200, 1500, 0.05, 0.001, 0.01), 0.05, 0.9); }},
      {AssetId::ExplosionSound, [] {
         // A noise band falling from 900 to 80 Hz, under a sine that drops from 90 to 30 Hz.
         Samples s = noiseBand(137, 900, 80, 0.85, 0.003, 0.22);
         s = at(s, sweep(Shape::Sine, 90, 30, 0.8, 0.002, 0.25), 0, 0.8);
         return s;
       }},
      {AssetId::ThunderSound, [] {
         Samples crack = noiseBand(138, 5000, 1500, 0.2, 0.001, 0.04);
         Samples rumble = noiseBand(1380, 200, 60, 1.2, 0.05, 0.4);
         // The 1.2 s rumble enters 0.03 s into the crack and grows the clip to about 1.23 s.
         return at(crack, rumble, 0.03, 0.9);
       }},
      {AssetId::BubbleSound, [] { return bubbles(139, 12, 0.7); }},
      {AssetId::ItemGetSound, [] { return at(notes({79, 84, 88}, 0.06, Shape::Triangle, 0.08, 0.15), sparkle(140, 4, 0.2, 3000, 4500), 0.12, 0.3); }},
      {AssetId::ShootSound, [] { return whoosh(141, 700, 3000, 0.18); }},
      {AssetId::MetalSound, [] { return at(partials({620, 1180, 1710, 2350, 3100}, 0.4, 0.08, 142), noiseBand(1420, 3000, 1200, 0.04, 0.001, 0.01), 0, 0.7); }},
      {AssetId::MagicSound, [] {
         Samples s = blank(0.9);
         // Each of the four notes rises from an octave below to its pitch over the whole 0.9 s,
         // with a 9 Hz tremolo. Each is mixed at 0.3 so the stack stays moderate before finish
         // normalises it.
         for (int m : {60, 64, 67, 71}) s = at(s, tremolo(sweep(Shape::Triangle, noteFrequency(m) * 0.5, noteFrequency(m), 0.9, 0.5, 0.2), 9, 0.4), 0, 0.3);
         return at(s, sparkle(143, 10, 0.7, 1800, 3600), 0.1, 0.25);
       }},
      {AssetId::Magic2Sound, [] { return sparkle(144, 8, 0.35, 2200, 5200); }},
  };
  std::vector<FileAsset> out;
  for (const auto& [id, recipe] : recipes) {
    // Order matters: finish fades and normalises at kRate, then upsample raises the rate. wavBytes
    // writes the same sample on each of the output's channels.
    const Samples s = upsample(finish(recipe()), platform::kSoundOutput.rate / kRate);
    out.push_back({slotOf(id), wavBytes(s, platform::kSoundOutput.rate, platform::kSoundOutput.channels)});
  }
  return out;
}

}  // namespace assetgen
