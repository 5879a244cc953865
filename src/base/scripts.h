#pragma once

#include "base/namespaces.h"

namespace tobrin::base {

// The scripts that a Japanese text mixes, between which its lines break: Latin letters, digits of either width, the two
// kana and the ideographs. A spaced script's punctuation counts as Latin, the ideographs' as other.
enum class Script { Latin, Digit, Hiragana, Katakana, Ideograph, Other };

Script ScriptOf(char32_t codePoint);

}  // namespace tobrin::base
