/*
 * Encodes a film's pictures with Theora and its sound with Vorbis, and weaves both into one Ogg
 * file. Each encoder runs to its end in turn: it appends its stream's first header page straight
 * to the output and adds its other pages to a shared list, with their times. EncodeOgv then sorts
 * that list, so that a player reading from the front meets pictures and sound together. The
 * pictures are encoded first, which puts Theora's first page at the front of the file.
 */
#include "bake/clips/ogv_writer.h"

#include <algorithm>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include "base/error.h"

namespace tobrin::bake {
namespace {

using engine::AudioFrame;
using engine::Image;

// One page of either stream, and when it should be reached.
struct TimedPage {
  // Never falls within one stream, so sorting by it keeps that stream's pages in order.
  double seconds = 0;
  int stream = 0;  // the pictures' pages go first at equal times
  std::string bytes;
};

// Copies the page, because libogg's pointers hold only until the next call on the stream.
std::string PageBytes(const ogg_page& page) {
  return std::string(reinterpret_cast<const char*>(page.header), page.header_len) +
         std::string(reinterpret_cast<const char*>(page.body), page.body_len);
}

class Stream {
 public:
  // Ogg tells interleaved streams apart by serial, so no two in a file may share one. It is not
  // the `stream` number of TimedPage, which only settles ties.
  explicit Stream(int serial) { ogg_stream_init(&state, serial); }
  ~Stream() { ogg_stream_clear(&state); }
  // The state owns memory that the destructor clears; a copy would clear it twice.
  Stream(const Stream&) = delete;

  void Add(ogg_packet& packet) { ogg_stream_packetin(&state, &packet); }

  // Every page that is full, or with `flush` every page at all.
  template <class Timing>
  void TakePages(std::vector<TimedPage>& pages, int stream, bool flush, Timing timeOf) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&state, &page) : ogg_stream_pageout(&state, &page)) {
      const ogg_int64_t granule = ogg_page_granulepos(&page);
      // A granule position of -1 means that no packet ends on this page. It then keeps the time of
      // the page before it, and so stays behind that page in the sort.
      if (granule >= 0) lastSeconds = timeOf(granule);
      pages.push_back({lastSeconds, stream, PageBytes(page)});
    }
  }

  // Ends the page even if it is not full, so the packets that follow start on a fresh one.
  void FlushHeaders(std::string& out) {
    ogg_page page;
    while (ogg_stream_flush(&state, &page)) out += PageBytes(page);
  }

 private:
  ogg_stream_state state;
  double lastSeconds = 0;
};

// Video range BT.601, as Theora expects it, with each colour sample the mean of its four pixels.
void ToYCbCr(const Image& picture, th_ycbcr_buffer planes) {
  const int width = picture.Width(), height = picture.Height();
  for (int y = 0; y < height; ++y) {
    unsigned char* row = planes[0].data + y * planes[0].stride;
    for (int x = 0; x < width; ++x) {
      const Color32 pixel = picture.At(x, y);
      // The weights are in 256ths and 128 rounds: white gives (56100 + 128) >> 8 = 219, plus 16 is
      // 235, and black gives 16.
      row[x] = static_cast<unsigned char>(((66 * pixel.r + 129 * pixel.g + 25 * pixel.b + 128) >> 8) + 16);
    }
  }
  // These planes cover the coded size, which may exceed the picture, so the last column and row
  // are repeated. At width 540, coded as 544, sample 271 would read column 542 and takes 539.
  for (int y = 0; y < planes[1].height; ++y) {
    for (int x = 0; x < planes[1].width; ++x) {
      int r = 0, g = 0, b = 0;
      for (int corner = 0; corner < 4; ++corner) {
        const Color32 pixel =
            picture.At(std::min(width - 1, 2 * x + corner % 2), std::min(height - 1, 2 * y + corner / 2));
        r += pixel.r, g += pixel.g, b += pixel.b;
      }
      // The sums hold four pixels, so the shift is 10 and not 8. Pure blue has b = 1020, which
      // gives 114752 >> 10 = 112, plus 128 is 240.
      planes[1].data[y * planes[1].stride + x] =
          static_cast<unsigned char>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
      planes[2].data[y * planes[2].stride + x] =
          static_cast<unsigned char>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
    }
  }
}

void EncodePictures(const Film& film, std::string& headers, std::vector<TimedPage>& pages) {
  th_info info;
  th_info_init(&info);
  // Theora codes whole blocks of 16 pixels, so sizes are rounded up: 540 becomes 544 and 960
  // stays. The `pic_` fields say which part is shown.
  info.frame_width = (film.size.width + 15) & ~15;
  info.frame_height = (film.size.height + 15) & ~15;
  info.pic_width = film.size.width;
  info.pic_height = film.size.height;
  info.pic_x = info.pic_y = 0;
  info.fps_numerator = film.framesPerSecond;
  info.fps_denominator = 1;
  info.aspect_numerator = info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = film.quality;
  // Without a target bitrate the quality setting rules.
  info.target_bitrate = 0;
  // The low 6 bits of a granule position count the frames since the last keyframe, which bounds
  // the distance between keyframes to 64.
  info.keyframe_granule_shift = 6;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  // The encoder keeps its own copy, so this can be cleared before the check that may throw.
  th_info_clear(&info);
  if (!encoder) throw Error("Theora refuses a film of that size and rate.");
  // Frees the encoder on every way out, including an exception from `drawFrame`.
  const std::unique_ptr<th_enc_ctx, decltype(&th_encode_free)> owned(encoder, th_encode_free);

  Stream stream(1);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  // The first header alone on the first page, the others after every stream's first page.
  bool first = true;
  std::string rest;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    stream.Add(packet);
    stream.FlushHeaders(first ? headers : rest);
    first = false;
  }
  th_comment_clear(&comment);
  pages.push_back({-1, 0, rest});

  const int codedWidth = (film.size.width + 15) & ~15, codedHeight = (film.size.height + 15) & ~15;
  // Filled with black: ToYCbCr writes luma only inside the picture, so the margin up to the coded
  // size keeps this value.
  std::vector<unsigned char> luma(codedWidth * codedHeight, 16), blue(codedWidth * codedHeight / 4, 128),
      red(codedWidth * codedHeight / 4, 128);
  th_ycbcr_buffer planes{{codedWidth, codedHeight, codedWidth, luma.data()},
                         {codedWidth / 2, codedHeight / 2, codedWidth / 2, blue.data()},
                         {codedWidth / 2, codedHeight / 2, codedWidth / 2, red.data()}};
  const auto timeOf = [encoder](ogg_int64_t granule) { return th_granule_time(encoder, granule); };
  for (int frame = 0; frame < film.frameCount; ++frame) {
    const Image picture = film.drawFrame(frame);
    // ToYCbCr goes by the picture's own size, so a larger one would write past the planes.
    if (picture.Size() != film.size) throw Error("A frame of the film is not of its size.");
    ToYCbCr(picture, planes);
    if (th_encode_ycbcr_in(encoder, planes) != 0) throw Error("Theora refuses a frame.");
    // Theora marks the end of the stream in the last frame's packet, so it must be told here and
    // not after the loop.
    const bool last = frame + 1 == film.frameCount;
    while (th_encode_packetout(encoder, last, &packet) > 0) stream.Add(packet);
    stream.TakePages(pages, 0, false, timeOf);
  }
  stream.TakePages(pages, 0, true, timeOf);
}

void EncodeSound(const Film& film, std::string& headers, std::vector<TimedPage>& pages) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, film.soundFrequency, 0.3f) != 0) {
    vorbis_info_clear(&info);
    throw Error("Vorbis refuses the film's sound.");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);

  Stream stream(2);
  ogg_packet id, commentPacket, codebook;
  // The first packet gets a page to itself; the comment and codebook packets share the pages after
  // it, flushed before any sound.
  vorbis_analysis_headerout(&dsp, &comment, &id, &commentPacket, &codebook);
  stream.Add(id);
  stream.FlushHeaders(headers);
  stream.Add(commentPacket);
  stream.Add(codebook);
  std::string rest;
  stream.FlushHeaders(rest);
  pages.push_back({-1, 1, rest});

  const auto timeOf = [&dsp](ogg_int64_t granule) { return vorbis_granule_time(&dsp, granule); };
  // Takes every block that is ready through analysis and bitrate management to packets, then
  // collects the full pages.
  const auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) stream.Add(packet);
    }
    stream.TakePages(pages, 1, false, timeOf);
  };
  constexpr size_t kChunk = 4096;
  for (size_t start = 0; start < film.sound.size(); start += kChunk) {
    const size_t count = std::min(kChunk, film.sound.size() - start);
    // Asked for anew each round, since the buffer is good only until `vorbis_analysis_wrote`.
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      // Brings 16 bits into Vorbis's range: -32768 becomes -1 and 16384 becomes 0.5.
      buffer[0][i] = film.sound[start + i].left / 32768.f;
      buffer[1][i] = film.sound[start + i].right / 32768.f;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain();
  }
  // Zero frames tell Vorbis that the sound is over; the drain after it fetches the last blocks.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  stream.TakePages(pages, 1, true, timeOf);

  // The info goes last, because the analysis state refers to it.
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

}  // namespace

std::string EncodeOgv(const Film& film) {
  if (film.frameCount <= 0 || film.framesPerSecond <= 0 || !film.drawFrame) throw Error("The film has no pictures.");
  std::string out;
  std::vector<TimedPage> pages;
  EncodePictures(film, out, pages);
  if (!film.sound.empty()) EncodeSound(film, out, pages);
  // The headers that follow the first pages come at -1, before every picture and sound.
  std::ranges::stable_sort(pages, [](const TimedPage& a, const TimedPage& b) {
    // Pages equal in both keep their order thanks to the stable sort, as Ogg numbers the pages of
    // a stream in sequence.
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.stream < b.stream;
  });
  for (const TimedPage& page : pages) out += page.bytes;
  return out;
}

}  // namespace tobrin::bake
