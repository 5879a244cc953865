// Feeds any text to the JSON reader and then to the mapper. Errors are fine; crashes are not, and neither is a text of
// our own that we cannot read back.

#include <cstdlib>

#include "base/date_time.h"
#include "base/diagnostics.h"
#include "base/math.h"
#include "base/type_registry.h"
#include "core/direction.h"
#include "core/json/json_serializer.h"

namespace tobrin {
namespace {

// Short keys are found sooner.
struct Node {
  // Keys n and v lead back to Node, so nested input takes the mapper into recursion, while h and r
  // are not tied to fixed fields.
  static void Describe(TypeBuilder<Node>& type) {
    type.Json("b", &Node::flag).Json("i", &Node::number).Json("u", &Node::count).Json("l", &Node::big);
    type.Json("f", &Node::single).Json("d", &Node::precise).Json("s", &Node::text).Json("e", &Node::direction);
    type.Json("c", &Node::color).Json("t", &Node::time).Json("h", &Node::table).Json("r", &Node::raw);
    type.Json("n", &Node::next).Json("v", &Node::children).Json("m", &Node::lists);
  }
  virtual ~Node() = default;

  bool flag = false;
  int number = 0;
  std::optional<uint32_t> count;
  int64_t big = 0;
  float single = 0;
  double precise = 0;
  std::string text;
  Direction direction = Direction::Up;
  Color color;
  DateTime time;
  Hashtable table;
  std::optional<RawJsonValue> raw;
  std::shared_ptr<Node> next;
  std::vector<std::shared_ptr<Node>> children;
  OrderedMap<std::string, std::vector<int>> lists;
};

struct Leaf : Node {
  static void Describe(TypeBuilder<Leaf>& type) { type.Base<Node>().Mark(JsonType{"L"}).Json("o", &Leaf::inner); }

  std::vector<Node> inner;
};

// Aborts rather than asserts, so the check also holds in builds that define NDEBUG.
void Check(bool holds) {
  if (!holds) std::abort();
}

void Exercise(std::string_view text) {
  // A null tree is passed over, since null here could not be told from a failed read of the
  // written text.
  if (const JsonValue tree = ParseJson(text); !tree.IsNull()) Check(!ParseJson(WriteJson(tree)).IsNull());

  std::string written;
  try {
    written = JsonSerializer::Encode(JsonSerializer::Decode<Node>(text));
  } catch (const Error&) {
    return;
  }
  // This decode stands outside the try, so an Error over our own text escapes and ends the run. A
  // written null is let through first, as it may decode to no object.
  Check(written == "null" || JsonSerializer::Decode<Node>(written));
}

std::string Repeated(std::string_view piece, int count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

}  // namespace
}  // namespace tobrin

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace tobrin;
  SetPrintedSeverity(std::nullopt);
  // Exercise decodes into Node, so the types go in before the first call below.
  TypeRegistry::Global().Add<Node, Leaf>();
  // No mutation would come upon these.
  for (const int depth : {kMaxJsonDepth - 1, kMaxJsonDepth, 100'000}) {
    // The depths lie just below the limit, at it and far past it; these brackets are never closed.
    Exercise(Repeated("[", depth));
    Exercise(Repeated("[", depth) + Repeated("]", depth));
    // Depth 2 gives {"n":{"n":null}}, which leads the mapper down the chain of next nodes.
    Exercise(Repeated("{\"n\":", depth) + "null" + Repeated("}", depth));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
