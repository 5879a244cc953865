/*
 * Reads bracket markup in two separate forms. `CreateSymbolList` splits a text into typed blocks,
 * while `ParseSymbol` recognises one colour symbol at a given place and can keep a stack of
 * colours. `StripSymbols` walks a text with `ParseSymbol`, using only the lengths it returns.
 */
#include "ui/text/ui_text_encoding.h"

#include "base/text.h"
#include "ui/common/ui_math.h"

namespace tobrin::ui::UITextEncoding {
namespace {

constexpr size_t kMaxScanned = 10000;

SymbolType TypeOfSymbol(std::string_view symbol) {
  if (symbol.starts_with("[#")) return SymbolType::SetColor;
  if (symbol.starts_with("[i")) return SymbolType::Italic;
  return symbol.starts_with("[@") ? SymbolType::Sprite : SymbolType::Unknown;
}

}  // namespace

std::vector<Block> CreateSymbolList(std::string_view text) {
  const std::string scanned = Substring(text, 0, kMaxScanned);
  std::vector<Block> blocks;
  const auto add = [&](SymbolType type, size_t start, size_t end) {
    blocks.push_back({type, static_cast<int>(start), static_cast<int>(end - start)});
  };
  // The text before a symbol gets a block even if it is empty. "[@coin]x" gives Text 0+0, Sprite
  // 2+4 and Text 7+1. Without a further bracket, `open` is the end, where the empty rest counts as
  // Unknown and ends the loop.
  for (size_t start = 0; start < scanned.size();) {
    const size_t open = std::min(scanned.find('[', start), scanned.size());
    add(SymbolType::Text, start, open);
    const SymbolType type = TypeOfSymbol(std::string_view(scanned).substr(open));
    const size_t close = scanned.find(']', open);
    if (type == SymbolType::Unknown || close == scanned.npos) break;
    add(type, open + 2, close);
    start = close + 1;
  }
  return blocks;
}

int ParseSymbol(std::string_view text, size_t index, std::vector<Color>* colors) {
  const std::string_view symbol = text.substr(std::min(index, text.size()));
  if (symbol.starts_with("[-]")) {
    if (colors && colors->size() > 1) colors->pop_back();
    return 3;
  }
  if (symbol.size() < 8 || symbol[0] != '[' || symbol[1] == '-' || symbol[7] != ']') return 0;
  // The new colour takes the alpha of the one on top of the stack, or 1 if there is none.
  if (colors) colors->push_back(ParseColor(symbol, 1).WithAlpha(colors->empty() ? 1 : colors->back().a));
  return 8;
}

Color ParseColor(std::string_view text, size_t offset) {
  uint32_t rgb = 0;
  // `at` throws when fewer than six characters follow `offset`; `ParseSymbol` has checked the
  // length before.
  for (size_t digit = 0; digit < 6; ++digit) rgb = rgb * 16 + UIMath::HexToDecimal(text.at(offset + digit));
  return Color::FromRgb(rgb);
}

std::string EncodeColor(Color color) { return UIMath::DecimalToHex(UIMath::ColorToInt(color) >> 8); }

std::string StripSymbols(std::string_view text) {
  std::string stripped = Replace(text, "\\n", "\n");
  for (size_t index = 0; index < stripped.size();) {
    const int length = ParseSymbol(stripped, index);
    // After a removal `index` stays, so that a symbol directly behind is found too:
    // "[FF0000][-]Hi" loses 8 bytes, then 3.
    stripped.erase(index, length);
    if (length == 0) ++index;
  }
  return stripped;
}

}  // namespace tobrin::ui::UITextEncoding
