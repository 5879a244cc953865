/*
 * Turns an Ogg film held in memory into opaque pictures and stereo 16-bit sound. The constructor
 * reads pages until the headers are in, sets up the Theora decoder and scans the file once more
 * for the frame count. NextFrame goes on from where the headers ended and feeds the picture stream
 * a page whenever it runs dry. DecodeSound starts over with a reader and a Vorbis state of its
 * own, so it does not move the place of the pictures.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "base/error.h"
#include "engine/system/shared_library.h"

namespace tobrin::engine {
namespace {

// Theora and Vorbis both open a stream with three header packets: identification, comments and
// setup.
constexpr int kHeaderPackets = 3;

// The functions of libtheoradec, which is opened with the first film instead of with the game: it brings a drawing
// library and a dozen more along, and no start needs them (engine/system/shared_library.h).
struct Theora {
  static const Theora& Get() {
    // Built on the first call, and only once even if several workers arrive together. If loading
    // throws, the next call tries again.
    static const Theora theora(SharedLibrary("libtheoradec.so.1"));
    return theora;
  }

  explicit Theora(const SharedLibrary& library) {
    library.Find(infoInit, "th_info_init");
    library.Find(infoClear, "th_info_clear");
    library.Find(commentInit, "th_comment_init");
    library.Find(commentClear, "th_comment_clear");
    library.Find(setupFree, "th_setup_free");
    library.Find(decodeHeaderin, "th_decode_headerin");
    library.Find(decodeAlloc, "th_decode_alloc");
    library.Find(decodeFree, "th_decode_free");
    library.Find(decodePacketin, "th_decode_packetin");
    library.Find(decodeYcbcrOut, "th_decode_ycbcr_out");
    library.Find(granuleFrame, "th_granule_frame");
  }

  decltype(th_info_init)* infoInit;
  decltype(th_info_clear)* infoClear;
  decltype(th_comment_init)* commentInit;
  decltype(th_comment_clear)* commentClear;
  decltype(th_setup_free)* setupFree;
  decltype(th_decode_headerin)* decodeHeaderin;
  decltype(th_decode_alloc)* decodeAlloc;
  decltype(th_decode_free)* decodeFree;
  decltype(th_decode_packetin)* decodePacketin;
  decltype(th_decode_ycbcr_out)* decodeYcbcrOut;
  decltype(th_granule_frame)* granuleFrame;
};

// The pages of a whole file in memory, in order.
class PageReader {
 public:
  explicit PageReader(std::string_view bytes) {
    ogg_sync_init(&sync);
    if (bytes.empty()) return;
    // libogg hands out room for the whole file and the bytes are copied in, so pages point into
    // the reader's own buffer and not into `bytes`.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  }
  ~PageReader() { ogg_sync_clear(&sync); }
  PageReader(const PageReader&) = delete;

  // False at the end. A page whose checksum fails is skipped.
  bool Next(ogg_page& page) {
    for (;;) {
      // A negative result means that bytes were skipped on the way to the next page, so the loop
      // asks again. 0 means that no whole page is left, and as nothing more is added after
      // construction, that is the end.
      const int result = ogg_sync_pageout(&sync, &page);
      if (result == 1) return true;
      if (result == 0) return false;
    }
  }

 private:
  ogg_sync_state sync;
};

class StreamState {
 public:
  explicit StreamState(int serial) { ogg_stream_init(&state, serial); }
  ~StreamState() { ogg_stream_clear(&state); }
  StreamState(const StreamState&) = delete;

  void Add(ogg_page& page) {
    // The stream copies the page's body, so the caller may reuse the page for the next read. A
    // page with another serial number is refused.
    if (ogg_stream_pagein(&state, &page) != 0) throw FormatError("A page of the film does not belong where it is.");
  }
  // False when the pages so far hold no further packet. A gap, where pages were lost, is a damaged film.
  bool Next(ogg_packet& packet) {
    const int result = ogg_stream_packetout(&state, &packet);
    if (result < 0) throw FormatError("The film is missing a part.");
    return result == 1;
  }

 private:
  ogg_stream_state state;
};

// The three headers of the first Vorbis stream, and its pages; for the facts and for decoding the sound.
struct SoundStream {
  SoundStream() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~SoundStream() {
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  SoundStream(const SoundStream&) = delete;

  vorbis_info info;
  vorbis_comment comment;
  std::unique_ptr<StreamState> stream;
  int serial = -1;
  int headers = 0;
};

bool IsVorbisStart(ogg_packet& packet) { return vorbis_synthesis_idheader(&packet) == 1; }

// Reads the sound's headers from `pages`, which a caller feeds page by page. True once it has all three.
bool TakeSoundHeaders(SoundStream& sound) {
  ogg_packet packet;
  // Stops at the third header even if the page holds more, so that sound packets behind it stay in
  // the stream for DecodeSound.
  while (sound.headers < kHeaderPackets && sound.stream->Next(packet)) {
    if (vorbis_synthesis_headerin(&sound.info, &sound.comment, &packet) != 0) {
      throw FormatError("The film's sound has a damaged header.");
    }
    ++sound.headers;
  }
  return sound.headers == kHeaderPackets;
}

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// The Theora stream and its decoder, which keep their place between frames.
struct VideoDecoder::Pictures {
  Pictures() {
    theora.infoInit(&info);
    theora.commentInit(&comment);
  }
  ~Pictures() {
    if (decoder) theora.decodeFree(decoder);
    if (setup) theora.setupFree(setup);
    theora.commentClear(&comment);
    theora.infoClear(&info);
  }

  const Theora& theora = Theora::Get();  // throws before anything else is made
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  std::unique_ptr<PageReader> pages;
  std::unique_ptr<StreamState> stream;
  int serial = -1;
  bool ended = false;
  std::optional<Image> last;  // for a frame that repeats

  // The next page of the picture stream into it; false at the file's end.
  bool Feed() {
    ogg_page page;
    while (pages->Next(page)) {
      if (ogg_page_serialno(&page) != serial) continue;
      stream->Add(page);
      return true;
    }
    return false;
  }

  Image Convert() {
    th_ycbcr_buffer planes;
    theora.decodeYcbcrOut(decoder, planes);
    const int width = static_cast<int>(info.pic_width), height = static_cast<int>(info.pic_height);
    // The visible picture is a crop of the coded frame, whose sides are multiples of 16: 1080 rows
    // are coded as 1088, and pic_x and pic_y say where the crop starts.
    const int left = static_cast<int>(info.pic_x), top = static_cast<int>(info.pic_y);
    // 4:4:4 has colour planes of full size, 4:2:2 halves their width, and 4:2:0 halves both sides.
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    Image image({width, height});
    Color32* out = image.Data();
    for (int y = 0; y < height; ++y) {
      const unsigned char* luma = planes[0].data + (top + y) * planes[0].stride + left;
      // The crop offset is added before the shift, because colour samples are laid out from the
      // corner of the coded frame. With 4:2:0 and top 3, picture rows 0 and 1 are luma rows 3 and
      // 4 and use colour rows 1 and 2.
      const int chromaRow = (top + y) >> yShift;
      const unsigned char* blue = planes[1].data + chromaRow * planes[1].stride;
      const unsigned char* red = planes[2].data + chromaRow * planes[2].stride;
      for (int x = 0; x < width; ++x) {
        // Video-range YCbCr to RGB in fixed point with 8 fraction bits, where the 128 rounds. With
        // neutral colour, luma 16 gives 128 >> 8 = 0, luma 235 gives 65390 >> 8 = 255, and luma
        // 255 gives 278, which Clamp cuts to 255.
        const int c = 298 * (luma[x] - 16) + 128;
        const int d = blue[(left + x) >> xShift] - 128, e = red[(left + x) >> xShift] - 128;
        *out++ = {Clamp((c + 409 * e) >> 8), Clamp((c - 100 * d - 208 * e) >> 8), Clamp((c + 516 * d) >> 8), 255};
      }
    }
    return image;
  }
};

VideoDecoder::VideoDecoder(std::string given) : bytes(std::move(given)), pictures(std::make_unique<Pictures>()) {
  Pictures& video = *pictures;
  video.pages = std::make_unique<PageReader>(bytes);
  SoundStream sound;

  // Every stream starts on the first pages; the headers then follow, before any picture.
  int theoraHeaders = 0;
  ogg_page page;
  ogg_packet packet;
  std::vector<int> seen;
  while (theoraHeaders < kHeaderPackets || (sound.stream && sound.headers < kHeaderPackets)) {
    if (!video.pages->Next(page)) throw FormatError("The film ends before its headers do.");
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page)) {
      if (std::ranges::find(seen, serial) != seen.end()) throw FormatError("Two streams of the film share a number.");
      seen.push_back(serial);
      // A throwaway stream takes out the first packet to tell the codec, which leaves the page
      // whole for the lasting stream made below.
      StreamState probe(serial);
      probe.Add(page);
      if (!probe.Next(packet)) throw FormatError("A stream of the film starts without a header.");
      if (video.theora.decodeHeaderin(&video.info, &video.comment, &video.setup, &packet) > 0) {
        if (video.stream) throw FormatError("The film has more than one picture stream.");
        video.serial = serial;
        video.stream = std::make_unique<StreamState>(serial);
        video.stream->Add(page);
        // The probe's copy of this packet has been parsed already, so it is dropped here;
        // otherwise the loop further down would hand in the first header twice.
        video.stream->Next(packet);
        theoraHeaders = 1;
      } else if (IsVorbisStart(packet)) {
        if (sound.stream) throw FormatError("The film has more than one sound stream.");
        sound.serial = serial;
        sound.stream = std::make_unique<StreamState>(serial);
        sound.stream->Add(page);
        TakeSoundHeaders(sound);
      } else {
        throw FormatError("The film has a stream that is neither Theora nor Vorbis.");
      }
      continue;
    }
    if (serial == video.serial) {
      video.stream->Add(page);
      // Picture packets that share a page with the last header stay queued for NextFrame.
      while (theoraHeaders < kHeaderPackets && video.stream->Next(packet)) {
        if (video.theora.decodeHeaderin(&video.info, &video.comment, &video.setup, &packet) <= 0) {
          throw FormatError("The film's pictures have a damaged header.");
        }
        ++theoraHeaders;
      }
    } else if (serial == sound.serial) {
      sound.stream->Add(page);
      TakeSoundHeaders(sound);
    } else {
      throw FormatError("A page of the film belongs to no stream.");
    }
    if (!video.stream && seen.size() > 0 && !ogg_page_bos(&page)) throw FormatError("The film has no pictures.");
  }
  if (video.info.fps_denominator == 0 || video.info.fps_numerator == 0) throw FormatError("The film has no rate.");
  video.decoder = video.theora.decodeAlloc(&video.info, video.setup);
  if (!video.decoder) throw FormatError("The film's pictures cannot be decoded.");

  facts.size = {static_cast<int>(video.info.pic_width), static_cast<int>(video.info.pic_height)};
  facts.framesPerSecond = static_cast<double>(video.info.fps_numerator) / video.info.fps_denominator;
  facts.hasSound = sound.stream != nullptr;
  facts.soundFrequency = facts.hasSound ? static_cast<int>(sound.info.rate) : 0;
  // The number of frames is that of the last page of pictures.
  PageReader scan(bytes);
  // A separate reader does this scan, as video.pages must stay just after the headers. A page on
  // which no packet ends carries -1 and is passed over.
  ogg_int64_t lastGranule = -1;
  while (scan.Next(page)) {
    if (ogg_page_serialno(&page) == video.serial && ogg_page_granulepos(&page) >= 0) {
      lastGranule = ogg_page_granulepos(&page);
    }
  }
  // granuleFrame gives an index that counts from 0: 299 means 300 frames, which at 30 a second
  // last 10 seconds.
  facts.frameCount = lastGranule < 0 ? 0 : video.theora.granuleFrame(video.decoder, lastGranule) + 1;
  if (facts.size.width <= 0 || facts.size.height <= 0 || facts.frameCount <= 0) {
    throw FormatError("The film has no pictures.");
  }
}

VideoDecoder::~VideoDecoder() = default;

std::optional<Image> VideoDecoder::NextFrame() {
  Pictures& video = *pictures;
  if (video.ended) return std::nullopt;
  ogg_packet packet;
  for (;;) {
    // One page may hold several packets and one packet may span several pages, so pages are fed
    // until a packet is whole.
    while (!video.stream->Next(packet)) {
      if (!video.Feed()) {
        video.ended = true;
        return std::nullopt;
      }
    }
    const int result = video.theora.decodePacketin(video.decoder, &packet, nullptr);
    if (result == 0) {
      // Kept for repeats: Theora marks a repeated frame with an empty packet, which yields no new
      // picture.
      video.last = video.Convert();
      return video.last;
    }
    if (result == TH_DUPFRAME) {
      if (video.last) return video.last;
      continue;
    }
    throw FormatError("A picture of the film is damaged.");
  }
}

std::vector<AudioFrame> VideoDecoder::DecodeSound() const {
  if (!facts.hasSound) return {};
  SoundStream sound;
  PageReader reader(bytes);
  ogg_page page;
  ogg_packet packet;
  std::vector<AudioFrame> frames;
  vorbis_dsp_state dsp;
  vorbis_block block;
  bool started = false;
  // The Vorbis state refers to the info inside `sound`, so this runs while that is alive. The flag
  // keeps it from clearing states that were never set up.
  const auto finish = [&] {
    if (!started) return;
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  };
  try {
    while (reader.Next(page)) {
      const int serial = ogg_page_serialno(&page);
      if (ogg_page_bos(&page) && !sound.stream) {
        StreamState probe(serial);
        probe.Add(page);
        if (!probe.Next(packet) || !IsVorbisStart(packet)) continue;
        sound.serial = serial;
        sound.stream = std::make_unique<StreamState>(serial);
      }
      if (serial != sound.serial) continue;
      sound.stream->Add(page);
      if (!started) {
        if (!TakeSoundHeaders(sound)) continue;
        if (vorbis_synthesis_init(&dsp, &sound.info) != 0) throw FormatError("The film's sound cannot be decoded.");
        vorbis_block_init(&dsp, &block);
        started = true;
      }
      while (sound.stream->Next(packet)) {
        if (vorbis_synthesis(&block, &packet) != 0) continue;
        vorbis_synthesis_blockin(&dsp, &block);
        float** pcm = nullptr;
        int count = 0;
        // The first sound packet only primes the overlap with the one after it and gives no
        // samples; later ones are drained here until none are left.
        while ((count = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
          const bool stereo = sound.info.channels > 1;
          for (int i = 0; i < count; ++i) {
            const auto sample = [](float value) {
              return static_cast<int16_t>(std::clamp(value, -1.f, 1.f) * 32767.f);
            };
            // Mono goes to both sides, and of several channels the first two are used. 0.5 becomes
            // 16383, and anything above 1 becomes 32767.
            frames.push_back({sample(pcm[0][i]), sample(pcm[stereo ? 1 : 0][i])});
          }
          // Marks the samples as used; without it vorbis_synthesis_pcmout would hand out the same
          // ones again and the loop would not end.
          vorbis_synthesis_read(&dsp, count);
        }
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return frames;
}

}  // namespace tobrin::engine
