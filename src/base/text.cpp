/*
 * Decodes, cuts, splits, parses and prints UTF-8 text. The functions that work by code point rest
 * on TakeCodePoint, which shortens a view from the front by at least one byte, so their loops end
 * on damaged input too. Numbers are read by one template over std::from_chars. Formatting runs
 * from FormatList through FillPlaceholder and FormatArgument::ToString to ParsePicture and
 * DrawNumber.
 */
#include "base/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::base {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Bounds field widths, digit counts and the length of a picture, so that a pattern read at run
// time cannot ask for a huge result.
constexpr int kWidestField = 99;

bool IsScalarValue(char32_t codePoint) { return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF); }

std::string_view SkipCodePoints(std::string_view text, size_t count) {
  for (; count > 0 && !text.empty(); --count) TakeCodePoint(text);
  return text;
}

std::string_view WithoutLeading(std::string_view text, const auto& unwanted) {
  // The condition moves rest past a code point, and text follows only if that one was unwanted. It
  // therefore stops in front of the first wanted one.
  for (std::string_view rest = text; !rest.empty() && unwanted(TakeCodePoint(rest));) text = rest;
  return text;
}

std::string_view WithoutTrailing(std::string_view text, const auto& unwanted) {
  // The end, in bytes, of the last wanted code point so far. For "a b " without spaces it goes to
  // 1, then to 3, and the last space leaves it there, so "a b" remains.
  size_t kept = 0;
  for (std::string_view rest = text; !rest.empty();) {
    if (!unwanted(TakeCodePoint(rest))) kept = text.size() - rest.size();
  }
  return text.substr(0, kept);
}

auto AnyOf(std::string_view characters) {
  return [set = ToCodePoints(characters)](char32_t codePoint) { return set.find(codePoint) != std::string::npos; };
}

// Knows the cases of every alphabet and favours no language.
locale_t NeutralLocale() {
  static const locale_t locale = [] {
    const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // The plain "C" locale is only sure to know the case of ASCII letters.
    return unicode ? unicode : newlocale(LC_CTYPE_MASK, "C", nullptr);
  }();
  return locale;
}

// Each code point maps to exactly one other, so "ß" cannot become "SS". The length in bytes may
// still change.
std::string MapCodePoints(std::string_view text, char32_t (*map)(char32_t)) {
  std::string mapped;
  while (!text.empty()) mapped += ToUtf8(map(TakeCodePoint(text)));
  return mapped;
}

template <class T>
std::optional<T> TryParseNumber(std::string_view text) {
  const std::string number = Trim(text);
  const char* end = number.data() + number.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over here. It is left in
  // place before a minus, which makes "+-5" fail instead of reading as -5.
  const bool hasPlus = number.starts_with('+') && !number.starts_with("+-");
  T value{};
  const auto [stop, error] = std::from_chars(number.data() + hasPlus, end, value);
  // Comparing stop with end refuses "12a". The last test refuses "inf" and "nan", which
  // std::from_chars accepts for floating-point types.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

template <class T>
T ParseNumber(std::string_view text) {
  if (const auto number = TryParseNumber<T>(text)) return *number;
  throw FormatError(fmt::format("\"{}\" is not a valid number", text));
}

std::string GeneralForm(double number, int digits) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  // The test for zero also catches negative zero, which would print as "-0".
  return number == 0 ? "0" : fmt::format("{:.{}G}", number, digits);
}

// How DrawNumber lays out a number: zeros fill the whole part up to wholeDigits, and between
// leastDecimals and mostDecimals only decimals up to the last nonzero one are shown.
struct NumberPicture {
  size_t wholeDigits = 1;
  int leastDecimals = 0;
  int mostDecimals = 0;
  bool grouped = false;
};

std::optional<NumberPicture> ParsePicture(std::string_view format) {
  if (format.empty() || format.size() > kWidestField) return std::nullopt;
  if (format.find_first_not_of("0#,.") == std::string::npos) {
    // "#,##0.0#" splits into "#,##0" and "0#": one whole digit at least, grouped, with one to two
    // decimals.
    const std::string_view whole = format.substr(0, format.find('.'));
    // Without a point, whole.size() + 1 lies past the end, where substr would throw; std::min
    // turns that into an empty piece.
    const std::string_view decimals = format.substr(std::min(whole.size() + 1, format.size()));
    return NumberPicture{.wholeDigits = static_cast<size_t>(std::ranges::count(whole, '0')),
                         .leastDecimals = static_cast<int>(std::ranges::count(decimals, '0')),
                         .mostDecimals = static_cast<int>(decimals.size()),
                         .grouped = Contains(whole, ",")};
  }
  const char32_t letter = ToUpper(format[0]);
  // A letter alone has a default count, so "D" means "D1" and "F" means "F2". Anything but a
  // number after the letter gives -1 and is refused below.
  const int count = format.size() == 1 ? (letter == 'D' ? 1 : 2) : TryParseInt(format.substr(1)).value_or(-1);
  if (count < 0 || count > kWidestField) return std::nullopt;
  if (letter == 'D') return NumberPicture{.wholeDigits = static_cast<size_t>(std::max(count, 1))};
  // Other letters are no picture. ToString handles "X" itself when this returns nothing.
  if (letter != 'F' && letter != 'N') return std::nullopt;
  return NumberPicture{.leastDecimals = count, .mostDecimals = count, .grouped = letter == 'N'};
}

// A long double holds every 64-bit integer exactly. Halves round away from zero, as people expect of a display.
std::string DrawNumber(long double number, const NumberPicture& picture) {
  // Moves the wanted decimals in front of the point, so that one rounding settles all digits: 0.05
  // with two decimals becomes 5.
  const long double scaled = std::round(std::abs(number) * std::pow(10.0L, picture.mostDecimals));
  // Zeros on the left make sure there are enough digits to split: 5 becomes "005", then "0" and
  // "05".
  const std::string digits = fmt::format("{:0{}.0f}", scaled, picture.wholeDigits + picture.mostDecimals);
  std::string whole = digits.substr(0, digits.size() - picture.mostDecimals);
  // Must be taken before commas are inserted below, because the position comes from the length of
  // whole.
  std::string decimals = digits.substr(whole.size());
  while (std::ssize(decimals) > picture.leastDecimals && decimals.back() == '0') decimals.pop_back();
  // Goes from right to left, so an inserted comma does not shift the places still to come:
  // "1234567" gets one at 4, then one at 1. The index is signed because it may drop below zero.
  for (auto at = std::ssize(whole) - 3; picture.grouped && at > 0; at -= 3) whole.insert(at, ",");
  // The sign depends on the rounded value as well, so -0.004 with two decimals gives "0.00" and
  // not "-0.00".
  return (number < 0 && scaled > 0 ? "-" : "") + whole + (decimals.empty() ? "" : ".") + decimals;
}

// What stands between the braces: "index[,width][:format]".
std::optional<std::string> FillPlaceholder(std::string_view inside, std::span<const FormatArgument> arguments) {
  // The colon is looked for first, so the comma in "{0:#,##0}" belongs to the format and is not
  // taken for a width.
  const std::string_view head = inside.substr(0, inside.find(':'));
  const size_t comma = head.find(',');
  const int index = TryParseInt(head.substr(0, comma)).value_or(-1);
  const auto width = comma == std::string::npos ? 0 : TryParseInt(head.substr(comma + 1));
  if (index < 0 || index >= std::ssize(arguments) || !width || width < -kWidestField || width > kWidestField) {
    return std::nullopt;
  }
  const std::string text = arguments[index].ToString(inside.substr(std::min(head.size() + 1, inside.size())));
  // Counted in code points, as bytes would pad accented text too little. A text wider than the
  // field is kept whole. The value 5 in "{1,3:D2}" becomes "05" and then " 05"; a negative width
  // puts the spaces behind.
  const std::string padding(std::max(std::abs(*width) - static_cast<int>(CountCodePoints(text)), 0), ' ');
  return width < 0 ? text + padding : padding + text;
}

}  // namespace

char32_t TakeCodePoint(std::string_view& text) {
  // The smallest value that needs each length. A longer form than necessary, such as C0 80 for
  // zero, is refused by it.
  static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  const uint8_t lead = text.front();
  // Only the lead byte goes for now. If the sequence proves damaged, the bytes after it are read
  // afresh, so a good letter behind a broken lead is not lost.
  text.remove_prefix(1);
  // The number of leading one bits is the length of the sequence: none for ASCII, two to four for
  // longer ones. A single one marks a continuation byte, which cannot come first.
  const size_t length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4 || text.size() < length - 1) return kReplacementCharacter;

  // The shift binds before the mask and leaves the lead's payload bits. E3 81 82 gives 3, then
  // 0xC1, then 0x3042, which is "あ".
  char32_t codePoint = lead & 0x7F >> length;
  for (const uint8_t next : text.substr(0, length - 1)) {
    if (next >> 6 != 0b10) return kReplacementCharacter;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  if (codePoint < kSmallestOfLength[length] || !IsScalarValue(codePoint)) return kReplacementCharacter;
  text.remove_prefix(length - 1);
  return codePoint;
}

std::u32string ToCodePoints(std::string_view text) {
  std::u32string codePoints;
  while (!text.empty()) codePoints += TakeCodePoint(text);
  return codePoints;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  while (!text.empty()) {
    const char32_t codePoint = TakeCodePoint(text);
    // Above U+FFFF a pair of surrogates is needed: U+1F600 becomes D83D DE00. The lower half needs
    // no subtraction, since the low ten bits of 0x10000 are zero.
    if (codePoint > 0xFFFF) units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    units += static_cast<char16_t>(codePoint > 0xFFFF ? 0xDC00 + (codePoint & 0x3FF) : codePoint);
  }
  return units;
}

std::string ToUtf8(char32_t codePoint) {
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  // Has to come before the size is chosen, as the replacement takes three bytes.
  if (!IsScalarValue(codePoint)) codePoint = kReplacementCharacter;
  std::string bytes(codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4, 0);
  for (size_t i = bytes.size() - 1; i > 0; --i, codePoint >>= 6)
    bytes[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
  // What is left of codePoint after the loop belongs in the lead byte. The shift gives 0x3C0,
  // 0x1E0 or 0xF0 for two, three or four bytes, and the cast keeps the low eight bits: C0, E0 or
  // F0.
  bytes[0] = static_cast<char>(0xF00 >> bytes.size() | codePoint);
  return bytes;
}

std::string ToUtf8(std::u32string_view codePoints) {
  std::string text;
  for (const char32_t codePoint : codePoints) text += ToUtf8(codePoint);
  return text;
}

// Damaged bytes count one by one, so a sequence cut short to E3 81 counts as two.
size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (; !text.empty(); ++count) TakeCodePoint(text);
  return count;
}

std::string Substring(std::string_view text, size_t start, size_t count) {
  text = SkipCodePoints(text, start);
  // The length in bytes is what skipping count code points takes off. In "ñb" with a count of 1,
  // three bytes less the one that remains give the two of "ñ".
  return std::string(text.substr(0, text.size() - SkipCodePoints(text, count).size()));
}

bool IsCombiningMark(char32_t codePoint) {
  // The scripts' combining marks, the joiners, the variation selectors, the emoji's skin tones and tags.
  static constexpr std::pair<char32_t, char32_t> kMarks[] = {
      {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
      {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
      {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711}, {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3},
      {0x0816, 0x082D},   {0x0859, 0x085B},   {0x08D3, 0x08E1}, {0x08E3, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957},
      {0x0962, 0x0963},   {0x0981, 0x0983},   {0x09BC, 0x09D7}, {0x09E2, 0x09E3}, {0x0A01, 0x0A03}, {0x0A3C, 0x0A51},
      {0x0A70, 0x0A71},   {0x0A75, 0x0A75},   {0x0A81, 0x0A83}, {0x0ABC, 0x0ACD}, {0x0AE2, 0x0AE3}, {0x0B01, 0x0B03},
      {0x0B3C, 0x0B57},   {0x0B82, 0x0B82},   {0x0BBE, 0x0BCD}, {0x0BD7, 0x0BD7}, {0x0C00, 0x0C04}, {0x0C3E, 0x0C56},
      {0x0C81, 0x0C83},   {0x0CBC, 0x0CD6},   {0x0D00, 0x0D03}, {0x0D3B, 0x0D4D}, {0x0D57, 0x0D57}, {0x0D81, 0x0D83},
      {0x0DCA, 0x0DF3},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC},
      {0x0EC8, 0x0ECD},   {0x0F18, 0x0F19},   {0x0F35, 0x0F39}, {0x0F3E, 0x0F3F}, {0x0F71, 0x0F84}, {0x0F86, 0x0F87},
      {0x0F8D, 0x0FBC},   {0x102B, 0x103E},   {0x1056, 0x1059}, {0x135D, 0x135F}, {0x1712, 0x1714}, {0x17B4, 0x17D3},
      {0x180B, 0x180D},   {0x1885, 0x1886},   {0x18A9, 0x18A9}, {0x1920, 0x193B}, {0x1A17, 0x1A1B}, {0x1A55, 0x1A7F},
      {0x1AB0, 0x1AFF},   {0x1B00, 0x1B04},   {0x1B34, 0x1B44}, {0x1B6B, 0x1B73}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
      {0x20D0, 0x20FF},   {0x2CEF, 0x2CF1},   {0x2DE0, 0x2DFF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xA66F, 0xA672},
      {0xA674, 0xA67D},   {0xA69E, 0xA69F},   {0xA8E0, 0xA8F1}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
      {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
  };
  // The binary search needs the ranges sorted and without overlap. It finds the first range that
  // starts after the code point, so only the one before can hold it: for U+0301 that is 0300 to
  // 036F.
  const auto* after = std::ranges::upper_bound(kMarks, codePoint, {}, &std::pair<char32_t, char32_t>::first);
  return after != std::begin(kMarks) && codePoint <= std::prev(after)->second;
}

std::string CutText(std::string_view text, size_t maxCharacters, std::string_view ellipsis) {
  std::string kept;
  // Even the ellipsis would be one character too many.
  if (maxCharacters == 0) return kept;
  size_t characters = 0, marks = 0, lastCharacterAt = 0;
  while (!text.empty()) {
    const std::string_view rest = text;
    const char32_t codePoint = TakeCodePoint(text);
    // A mark at the very start has nothing to attach to and counts as a character.
    const bool isMark = characters > 0 && IsCombiningMark(codePoint);
    // The cut is decided when one code point too many turns up, so a text that just fits stays
    // whole. "abcd" cut to 3 has kept "abc" when "d" arrives, goes back to "ab" and ends as "ab…".
    // Too many marks on one character end the text in the same way.
    if (isMark ? ++marks > kMostMarksOfACharacter : characters == maxCharacters) {
      // The ellipsis takes the last character's place when all of them are kept.
      if (!ellipsis.empty() && characters == maxCharacters) kept.resize(lastCharacterAt);
      return kept.append(ellipsis);
    }
    if (!isMark) {
      lastCharacterAt = kept.size();
      ++characters;
      marks = 0;
    }
    const std::string_view bytes = rest.substr(0, rest.size() - text.size());
    // A damaged code point comes from a single byte, whereas a U+FFFD that really stands in the
    // text has three. The raw byte is replaced, so the result is valid UTF-8.
    const bool damaged = codePoint == kReplacementCharacter && bytes != "\uFFFD";
    kept.append(damaged ? std::string_view("\uFFFD") : bytes);
  }
  return kept;
}

bool IsWhiteSpace(char32_t codePoint) {
  static constexpr std::u32string_view kSpaces = U" \t\n\v\f\r\x85\xA0\u1680\u2028\u2029\u202F\u205F\u3000";
  return kSpaces.find(codePoint) != std::string::npos || (codePoint >= 0x2000 && codePoint <= 0x200A);
}

bool IsBlank(std::string_view text) { return WithoutLeading(text, IsWhiteSpace).empty(); }

std::string Trim(std::string_view text) {
  return std::string(WithoutTrailing(WithoutLeading(text, IsWhiteSpace), IsWhiteSpace));
}

std::string Trim(std::string_view text, std::string_view characters) {
  return TrimEnd(TrimStart(text, characters), characters);
}

std::string TrimStart(std::string_view text, std::string_view characters) {
  return std::string(WithoutLeading(text, AnyOf(characters)));
}

std::string TrimEnd(std::string_view text, std::string_view characters) {
  return std::string(WithoutTrailing(text, AnyOf(characters)));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, EmptyPieces emptyPieces) {
  std::vector<std::string> pieces;
  while (true) {
    // An empty separator would be found at 0 again and again without end, so it yields the text as
    // one piece.
    const size_t end = separator.empty() ? std::string::npos : text.find(separator);
    const std::string_view piece = text.substr(0, end);
    // With Keep, an empty text gives one empty piece and "a," gives "a" and an empty one; Join
    // relies on these to restore each separator.
    if (!piece.empty() || emptyPieces == EmptyPieces::Keep) pieces.emplace_back(piece);
    if (end == std::string::npos) return pieces;
    text.remove_prefix(end + separator.size());
  }
}

std::vector<std::string> Split(std::string_view text, char separator, EmptyPieces emptyPieces) {
  return Split(text, std::string_view(&separator, 1), emptyPieces);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // What is put in is not searched again, so replacing "-" by "--" ends. An empty from leaves the
  // text as it is.
  return Join(Split(text, from), to);
}

char32_t ToUpper(char32_t codePoint) { return towupper_l(codePoint, NeutralLocale()); }
char32_t ToLower(char32_t codePoint) { return towlower_l(codePoint, NeutralLocale()); }
std::string ToUpper(std::string_view text) { return MapCodePoints(text, ToUpper); }
std::string ToLower(std::string_view text) { return MapCodePoints(text, ToLower); }
// Compares upper-case forms, so "ς" and "σ", which share a capital, are equal.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return ToUpper(a) == ToUpper(b); }

std::optional<int> TryParseInt(std::string_view text) { return TryParseNumber<int>(text); }
std::optional<int64_t> TryParseLong(std::string_view text) { return TryParseNumber<int64_t>(text); }
std::optional<double> TryParseDouble(std::string_view text) { return TryParseNumber<double>(text); }

std::optional<bool> TryParseBool(std::string_view text) {
  const std::string word = ToLower(Trim(text));
  if (word != "true" && word != "false") return std::nullopt;
  return word == "true";
}

int ParseInt(std::string_view text) { return ParseNumber<int>(text); }
int64_t ParseLong(std::string_view text) { return ParseNumber<int64_t>(text); }
float ParseFloat(std::string_view text) { return ParseNumber<float>(text); }

// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 prints as "0.3".
std::string ToText(double number) { return GeneralForm(number, 15); }
std::string ToText(float number) { return GeneralForm(number, 7); }

std::string FormatArgument::ToString(std::string_view format) const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  const auto picture = ParsePicture(format);
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    if (picture) return DrawNumber(*whole, *picture);
    if (!format.starts_with('X') && !format.starts_with('x')) return ToText(*whole);
    // "X" alone has no number behind it and falls back to a width of 1; "X2" turns 10 into "0A".
    const int width = std::clamp(TryParseInt(format.substr(1)).value_or(1), 1, kWidestField);
    const std::string hex = fmt::format("{:0{}x}", *whole, width);
    return format[0] == 'X' ? ToUpper(hex) : hex;
  }
  // Pictures start from the decimal form, so that 1.005 rounds as it reads.
  const auto* single = std::get_if<float>(&value);
  const std::string general = single ? ToText(*single) : ToText(std::get<double>(value));
  // "NaN" and "Infinity" do not parse as finite numbers, so they are printed as words whatever the
  // picture.
  const auto decimal = picture ? TryParseNumber<long double>(general) : std::nullopt;
  // One step away from zero lifts a half that is stored slightly too low, so 1.005 with "F2" gives
  // "1.01". Zero stays zero.
  return decimal ? DrawNumber(std::nextafter(*decimal, *decimal * 2), *picture) : general;
}

std::string FormatList(std::string_view pattern, std::span<const FormatArgument> arguments) {
  std::string text;
  while (!pattern.empty()) {
    const bool isEscapedBrace = pattern.starts_with("{{") || pattern.starts_with("}}");
    const size_t close = pattern[0] == '{' && !isEscapedBrace ? pattern.find('}') : std::string::npos;
    // If filling fails, only the opening brace is copied and the scan goes on behind it, so in
    // "{x{0}}" the inner placeholder is still filled. Text that was filled in is not scanned for
    // placeholders.
    const auto filled =
        close == std::string::npos ? std::nullopt : FillPlaceholder(pattern.substr(1, close - 1), arguments);
    text += filled ? std::string_view(*filled) : pattern.substr(0, 1);
    pattern.remove_prefix(filled ? close + 1 : isEscapedBrace ? 2 : 1);
  }
  return text;
}

}  // namespace tobrin::base
