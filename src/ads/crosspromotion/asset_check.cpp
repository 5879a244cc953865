/*
 * Decides whether downloaded bytes are fit to be kept, by opening them with the engine's own
 * decoders and holding the measured facts against limits. Both checks answer with nullopt for a
 * pass and with a readable reason otherwise; an Error from a decoder becomes such a reason and
 * does not reach the caller.
 */
#include "ads/crosspromotion/asset_check.h"

#include <cmath>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/render/image.h"
#include "engine/video/video_decoder.h"

namespace tobrin::ads::CrossPromotion {

std::optional<std::string> CheckPicture(std::string_view bytes, int largestSide) {
  try {
    // Measured first, so that a huge picture is never unpacked.
    const engine::PixelSize size = engine::Image::Measure(bytes);
    // The limit itself is allowed: with 2048, a side of 2048 passes and one of 2049 is refused.
    if (size.width > largestSide || size.height > largestSide) {
      return fmt::format("The picture is {}x{}, more than {} a side.", size.width, size.height, largestSide);
    }
    // The picture is thrown away; decoding it serves only to raise an Error when the data is
    // damaged further on.
    engine::Image::Decode(bytes);
    return std::nullopt;
  } catch (const Error& error) {
    return fmt::format("That is no whole picture: {}", error.what());
  }
}

std::optional<std::string> CheckVideo(std::string_view bytes, int durationMilliseconds) {
  try {
    const engine::VideoDecoder film{std::string(bytes)};
    const engine::VideoFacts& facts = film.Facts();
    // Both ends are included. A NaN fails every comparison and so counts as outside.
    const auto within = [](double value, double least, double most) { return value >= least && value <= most; };
    if (!within(facts.size.width, 16, 1280) || !within(facts.size.height, 16, 1280)) {
      return fmt::format("The film is {}x{}.", facts.size.width, facts.size.height);
    }
    if (!within(facts.framesPerSecond, 1, 60))
      return fmt::format("The film runs at {} frames a second.", facts.framesPerSecond);
    if (!within(facts.Seconds(), 1, 60)) return fmt::format("The film lasts {} s.", facts.Seconds());
    // For a stated 15000 ms, a film of 16 s differs by 1000 and passes, while one of 16.2 s
    // differs by 1200 and is refused.
    if (std::abs(facts.Seconds() * 1000 - durationMilliseconds) > 1000) {
      return fmt::format("The film lasts {} s, not the {} ms that its ad says.", facts.Seconds(), durationMilliseconds);
    }
    return std::nullopt;
  } catch (const Error& error) {
    return fmt::format("That is no film: {}", error.what());
  }
}

}  // namespace tobrin::ads::CrossPromotion
