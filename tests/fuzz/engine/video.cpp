#include "base/error.h"
#include "engine/video/video_decoder.h"

using namespace tobrin;

// A downloaded film is outside input: reading it must end in its pictures or a FormatError, never in anything worse.
// Start from copies of the baked clips (build/debug/bin/assets/CrossPromotion/*.ogv); pages carry checksums, so the
// fuzzer learns slowly past them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    engine::VideoDecoder film(std::string(reinterpret_cast<const char*>(data), size));
    (void)film.Facts().Seconds();
    for (int frame = 0; frame < 8 && film.NextFrame(); ++frame) {
    }
    (void)film.DecodeSound();
  } catch (const FormatError&) {
  }
  return 0;
}
