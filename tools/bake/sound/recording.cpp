/*
 * Finishes a synthesised recording: closes it into a loop or fades it out, measures and levels its
 * loudness, and encodes it as Ogg Vorbis. All steps work on the same interleaved samples, so
 * lengths have to stay even to keep left and right apart.
 */
#include "bake/sound/recording.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

#include <sndfile.h>

#include "base/error.h"

namespace tobrin::bake {
namespace {

constexpr float kHighestPeak = 0.75f;  // leaves room for the encoder's overshoot
constexpr float kInaudible = 0.004f;   // of the peak
// 882 frames, or 20 ms. A moment of 8 blocks is 160 ms.
constexpr size_t kBlockFrames = Recording::kRate / 50;
constexpr size_t kMomentBlocks = 8;

// The mean square of each block, behind a high-pass filter at 120 Hz.
std::vector<double> BlockPowers(const std::vector<float>& samples) {
  constexpr float kFollow = 0.017f;
  std::vector<double> powers;
  float lows[2] = {};
  const float* data = samples.data();
  for (size_t start = 0; start < samples.size(); start += 2 * kBlockFrames) {
    double sum = 0;
    for (size_t i = start, end = std::min(samples.size(), start + 2 * kBlockFrames); i < end; ++i) {
      // Takes away a slow average kept for each channel. The parity of `i` tells the channels
      // apart, as each block starts at an even index.
      const float high = data[i] - lows[i % 2];
      lows[i % 2] += kFollow * high;
      sum += high * high;
    }
    powers.push_back(sum / kBlockFrames);
  }
  return powers;
}

}  // namespace

void Recording::CloseLoop(size_t frames) {
  const size_t kept = 2 * frames;
  // Sound longer than two rounds wraps more than once. An even `kept` leaves each sample on its
  // own side. `frames` must be above zero if there is any sound; a recording that is too short
  // gets silence at the end.
  for (size_t i = kept; i < samples.size(); ++i) samples[i % kept] += samples[i];
  samples.resize(kept);
}

void Recording::FadeOut(double seconds) {
  const auto fade = [this](size_t frames) {
    const size_t count = 2 * std::min(frames, Frames());
    // Counts back from the end, so the very last sample is multiplied by 0.
    for (size_t i = 0; i < count; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / count;
  };
  fade(FrameAt(seconds));
  const float faint = Peak() * kInaudible;
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [&](float x) { return std::abs(x) > faint; });
  // Rounds up to a whole frame: if the last audible sample is the 7th, 8 are kept. Silence leaves
  // nothing.
  samples.resize((samples.rend() - last + 1) / 2 * 2);
  // The cut may fall where the sound is still faintly there, and this short fade avoids a step.
  fade(FrameAt(0.004));
}

float Recording::Loudness(Measure measure) const {
  const std::vector<double> powers = BlockPowers(samples);
  const size_t width = measure == Measure::Whole ? powers.size() : kMomentBlocks;
  double loudest = 0, sum = 0;
  for (size_t i = 0; i < powers.size(); ++i) {
    // A running sum: the block that leaves the window is taken off as a new one comes in. For
    // `Whole` nothing ever leaves, so the largest value is the mean over everything.
    sum += powers[i] - (i >= width ? powers[i - width] : 0);
    loudest = std::max(loudest, sum / width);
  }
  // Silence gives minus infinity here, so callers have to rule it out.
  return static_cast<float>(10 * std::log10(loudest));
}

float Recording::Peak() const {
  float peak = 0;
  for (const float sample : samples) peak = std::fmax(peak, std::fabs(sample));
  return peak;
}

void Recording::Level(float loudness, Measure measure) {
  // Silence has no loudness to bring anywhere, and a gain found from it would fill the file with NaNs.
  if (Peak() == 0) return;
  // 6 dB more is a gain of about 2. A peak of 0.5 allows no more than 1.5, and then the result
  // stays below the loudness asked for.
  const float gain = std::min(std::pow(10.f, (loudness - Loudness(measure)) / 20), kHighestPeak / Peak());
  for (float& sample : samples) sample *= gain;
}

std::string Recording::EncodeVorbis() const {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
  if (!file) throw IoError("Cannot make a temporary file for a sound.");
  SF_INFO format{.samplerate = kRate, .channels = 2, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS};
  // The 0 leaves the descriptor open when the encoder closes, as `file` owns it and is still read
  // afterwards.
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> encoder(sf_open_fd(fileno(file.get()), SFM_WRITE, &format, 0), sf_close);
  if (!encoder) throw IoError(sf_strerror(nullptr));

  // The encoder keeps what it is given on the stack.
  constexpr size_t kPortion = 4096;
  for (size_t frame = 0; frame < Frames(); frame += kPortion) {
    const sf_count_t count = std::min(kPortion, Frames() - frame);
    if (sf_writef_float(encoder.get(), &samples[2 * frame], count) != count) throw IoError(sf_strerror(encoder.get()));
  }
  // Closing writes out what the encoder still holds. Without it the bytes read back would be
  // incomplete.
  encoder.reset();

  std::fseek(file.get(), 0, SEEK_END);
  std::string bytes(std::ftell(file.get()), '\0');
  std::rewind(file.get());
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) throw IoError("Cannot read a sound back.");
  return bytes;
}

}  // namespace tobrin::bake
