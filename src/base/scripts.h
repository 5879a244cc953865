#pragma once

#include <string_view>

#include "base/namespaces.h"

namespace tobrin::base {

// The scripts that a Japanese text mixes, between which its lines break: Latin letters, digits of either width, the two
// kana and the ideographs. A spaced script's punctuation counts as Latin, the ideographs' as other.
enum class Script { Latin, Digit, Hiragana, Katakana, Ideograph, Other };

Script ScriptOf(char32_t codePoint);

// The hiragana particles that end a Japanese phrase, after which a line breaks as readily as between two scripts
// ("どちらでも" over "ない")...
inline constexpr std::u32string_view kClosingParticles = U"をはがにでも";
// ...and those that also stand inside words ("ちょっと"), after which a line breaks only where it has no other place.
inline constexpr std::u32string_view kParticlesInWords = U"との";

}  // namespace tobrin::base
