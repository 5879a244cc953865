#include "engine/audio/audio_clip.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/type_builder.h"

namespace tobrin::engine {
namespace {

constexpr int kHighestFrequency = 192'000;
constexpr int kLongestClip = 1 << 28;  // samples

// Opening a decoder takes a millisecond, and all the game's clips are loaded at once. What is needed until one plays
// stands at fixed places in the file's first and last page.
constexpr std::string_view kPageStart("OggS\0", 5), kLastPageStart("OggS\0\4", 6);
constexpr size_t kFrequencyOffset = 40, kSampleCountOffset = 6;
// A page holds at most 255 segments of 255 bytes after its header, so the last one starts within this of the end.
constexpr size_t kHeadSize = 64, kTailSize = 27 + 255 + 255 * 255 + 1;

template <class Number>
Number NumberAt(std::string_view bytes, size_t offset) {
  Number number = 0;
  if (offset + sizeof number <= bytes.size()) std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

std::shared_ptr<Asset> LoadClip(const AssetFile& file) { return std::make_shared<AudioClip>(file.bytes); }

std::shared_ptr<Asset> OpenClip(const std::filesystem::path& file) { return AudioClip::Open(file); }

// Null when the file cannot be read to the end.
std::optional<std::string> ReadPart(std::FILE* file, long offset, size_t size) {
  std::string bytes(size, '\0');
  if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(bytes.data(), 1, size, file) != size) return std::nullopt;
  return bytes;
}

}  // namespace

// Leaves silence where the file is damaged.
class AudioClip::Decoder {
 public:
  // Reads `file`, which has to outlive it.
  Decoder(std::string_view file, const std::string& name) {
    if (file.empty()) return;  // a file that could not be read again, which was told
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    vorbis.reset(stb_vorbis_open_memory(bytes, static_cast<int>(file.size()), nullptr, nullptr));
    if (!vorbis) ReportWarning("The sound \"" + name + "\" is damaged.");
  }

  void Read(int first, std::span<AudioFrame> out) {
    if (!vorbis) return;
    if (first != next) first == 0 ? stb_vorbis_seek_start(vorbis.get()) : stb_vorbis_seek(vorbis.get(), first);
    const int count = static_cast<int>(out.size());
    stb_vorbis_get_samples_short_interleaved(vorbis.get(), 2, &out.front().left, 2 * count);
    next = first + count;
  }

 private:
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis{nullptr, stb_vorbis_close};
  int next = 0;
};

void AudioClip::Describe(TypeBuilder<AudioClip>& type) {
  type.Base<Asset>().Mark(AssetFormat{".ogg", &LoadClip, &OpenClip});
}

AudioClip::AudioClip(std::vector<AudioFrame> frames, int frequency)
    : frequency(frequency), samples(static_cast<int>(frames.size())), decoded(std::move(frames)) {
  if (samples == 0 || frequency <= 0) throw ArgumentError("A clip needs samples and a frequency.");
}

AudioClip::AudioClip(std::string vorbis) : encoded(std::move(vorbis)) { ReadHeader(encoded, encoded); }

AudioClip::AudioClip(std::filesystem::path file, std::string_view head, std::string_view tail) : file(std::move(file)) {
  ReadHeader(head, tail);
}

// The game's own files stay where they are: an effect is read from its file when it is first heard, and of all its
// music one piece plays at a time.
std::shared_ptr<AudioClip> AudioClip::Open(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long size = std::ftell(file.get());
  if (size < 0) return nullptr;
  if (static_cast<size_t>(size) > kHeadSize + kTailSize) {
    const auto head = ReadPart(file.get(), 0, kHeadSize);
    const auto tail = ReadPart(file.get(), size - static_cast<long>(kTailSize), kTailSize);
    if (!head || !tail) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(path, *head, *tail));
  }
  const auto whole = ReadPart(file.get(), 0, static_cast<size_t>(size));
  return whole ? std::shared_ptr<AudioClip>(new AudioClip(path, *whole, *whole)) : nullptr;
}

void AudioClip::ReadHeader(std::string_view head, std::string_view tail) {
  const size_t lastPage = tail.rfind(kLastPageStart);
  if (!head.starts_with(kPageStart) || lastPage == std::string::npos) throw FormatError("Not a whole sound file.");
  const auto count = NumberAt<int64_t>(tail, lastPage + kSampleCountOffset);
  frequency = NumberAt<int32_t>(head, kFrequencyOffset);
  if (count <= 0 || count > kLongestClip || frequency <= 0 || frequency > kHighestFrequency) {
    throw FormatError("The sound file is damaged.");
  }
  samples = static_cast<int>(count);
}

AudioClip::~AudioClip() = default;

void AudioClip::Read(int64_t first, std::span<AudioFrame> out, bool loop) const {
  std::ranges::fill(out, AudioFrame());
  while (!out.empty()) {
    if (loop) first = (first % samples + samples) % samples;
    if (first >= samples) return;
    const size_t count = std::min<size_t>(out.size(), first < 0 ? -first : samples - first);
    if (first >= 0) ReadWithin(static_cast<int>(first), out.first(count));
    first += count;
    out = out.subspan(count);
  }
}

std::string AudioClip::ReadFileAgain() const {
  std::optional<std::string> bytes = TryReadFile(file);
  if (!bytes) ReportWarning("The sound \"" + name + "\" can no longer be read.");
  return std::move(bytes).value_or("");
}

void AudioClip::ReadWithin(int first, std::span<AudioFrame> out) const {
  if (decoded.empty() && IsStreamed()) {
    if (!stream && encoded.empty() && !file.empty()) encoded = ReadFileAgain();
    if (!stream) stream = std::make_unique<Decoder>(encoded, name);
    return stream->Read(first, out);
  }
  if (decoded.empty()) {
    // Once decoded, an effect needs its file no more.
    const std::string bytes = encoded.empty() && !file.empty() ? ReadFileAgain() : std::exchange(encoded, {});
    decoded.resize(samples);
    Decoder(bytes, name).Read(0, decoded);
  }
  std::copy_n(decoded.begin() + first, out.size(), out.begin());
}

}  // namespace tobrin::engine
