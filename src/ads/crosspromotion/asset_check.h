#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a downloaded file of an ad must be before the game keeps it. The ad server and its files are outside input.
namespace tobrin::ads::CrossPromotion {

constexpr int kLargestPictureSide = 2048;
constexpr int kLargestIconSide = 512;  // the games hub's icons and the side button's pictures

// Nothing when it is a whole PNG or JPEG no wider or higher than `largestSide`; otherwise what is wrong with it.
std::optional<std::string> CheckPicture(std::string_view bytes, int largestSide);

// Nothing when it is an Ogg film of one Theora stream and at most one Vorbis stream, 16 to 1280 pixels a side, 1 to 60
// frames a second and 1 to 60 seconds long, within a second of `durationMilliseconds`; otherwise what is wrong with it.
std::optional<std::string> CheckVideo(std::string_view bytes, int durationMilliseconds);

}  // namespace tobrin::ads::CrossPromotion
