#include "base/scripts.h"

namespace tobrin::base {

Script ScriptOf(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= U'０' && c <= U'９')) return Script::Digit;
  if (c < 0x2E80 || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ')) return Script::Latin;
  if (c >= U'ぁ' && c <= U'ゟ') return Script::Hiragana;
  // The middle dot between two words of katakana is not one of their letters.
  if ((c >= U'ァ' && c <= U'ヺ') || (c >= U'ー' && c <= U'ヿ') || (c >= U'ㇰ' && c <= U'ㇿ') ||
      (c >= U'ｦ' && c <= U'ﾟ')) {
    return Script::Katakana;
  }
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x3FFFF) || c == U'々' || c == U'〆') {
    return Script::Ideograph;
  }
  return Script::Other;
}

}  // namespace tobrin::base
