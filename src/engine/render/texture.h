#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "base/routine.h"
#include "base/type.h"
#include "engine/render/image.h"
#include "engine/scene/asset.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

class DrawList;

enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
void Describe(TypeBuilder<TextureWrapMode>& type);

enum class FilterMode { Point, Bilinear };

// A picture that materials draw. It lives in ordinary memory, and reaches the graphics card when first rasterised.
class Texture : public Asset {
 public:
  // Rows of the picture, counted from its top.
  struct Rows {
    int first = 0, end = 0;
  };

  static void Describe(TypeBuilder<Texture>& type);

  explicit Texture(Image image = Image({1, 1}, {255, 255, 255, 255}));

  // A picture as a graphics device takes it: the whole, then each level of detail half as wide and high as the last.
  using Levels = std::vector<Image>;
  using Readying = Levels (*)(Image);

  // A mipmapped texture from a PNG or JPEG file that we baked. It stays compressed: only its size is read now, and
  // FormatError is thrown when it is neither. A file whose pixels turn out damaged when it is unpacked draws nothing,
  // at its size, and is reported once as a warning, or handed to `whenDamaged`.
  static std::shared_ptr<Texture> FromEncoded(std::string bytes);
  // The same for a file of the game's own folder, which stays as it is while the game runs: the compressed bytes are
  // read again whenever the picture is unpacked, so that they take no memory while the picture waits or once the
  // graphics card has it. Null when the file cannot be read; throws FormatError when it is no PNG or JPEG.
  static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file);
  static const std::shared_ptr<Texture>& White();
  // When a window is going to need them, compressed textures are unpacked and readied for its device on a worker as
  // soon as they are made. Null stops that.
  static void SetDecodesAhead(Readying ready);

  // Counts itself into one of the ways below of keeping new pictures packed, for as long as it lives.
  class PackingScope {
   public:
    PackingScope(const PackingScope&) = delete;
    PackingScope& operator=(const PackingScope&) = delete;
    ~PackingScope() { --count; }

   protected:
    explicit PackingScope(int& count) : count(count) { ++count; }

   private:
    int& count;
  };
  // What deferred pictures wait for: the board, which the map or a new player's story brings near, as the effect pools'
  // pictures do; or the first screen's showing, for what the start loads for later than its first frame.
  enum class Until { TheBoard, TheFirstScreen };
  // While one lives, compressed textures that are made stay compressed until `UnpackDeferred` is called with the same
  // `until`, or until they are first drawn: for pictures that are loaded long before anything shows them. Main thread
  // only, or a thread that loads assets while the main thread leaves them alone.
  struct DeferUnpacking : PackingScope {
    explicit DeferUnpacking(Until until = Until::TheBoard);
  };
  // Starts unpacking, on workers, the textures that were made while unpacking was deferred until this.
  static void UnpackDeferred(Until until = Until::TheBoard);
  // While one lives, compressed textures that are made stay compressed until they are first drawn, which unpacks them
  // there and then: for small pictures that may never show, such as stand-in portraits or what only a wide screen
  // sees. `UnpackDeferred` leaves them be.
  struct KeepPacked : PackingScope {
    KeepPacked();
  };
  // Starts unpacking it on a worker, unless that has begun, a device has taken it, or no window is going to need it.
  void UnpackAhead();
  // Those that were unpacked ahead that long ago or longer, and that no device has taken since: for the graphics
  // device, which lets one that rests when undrawn rest as though it had drawn it, and a small one go, so that a screen
  // that was expected and did not come, or a part of one that stays hidden, leaves no picture unpacked in memory. Each
  // is given once.
  static std::vector<std::shared_ptr<Texture>> UnpackedAndUntakenFor(double seconds);
  // Whether its picture is being unpacked or waits, unpacked, for the graphics device.
  bool IsUnpackingAhead() const { return decoding.valid(); }
  // Whether `TakeLevels` would give its picture at once, without waiting for a worker that still unpacks it.
  bool LevelsAreReady() const;
  // For the graphics device, which no longer has its whole picture but keeps a smaller copy: the next `UnpackAhead`
  // unpacks it again.
  void LeftCard() {
    taken = false;
    smallerOnCard = true;
  }
  // For the graphics device, which has let go of all of its picture: the card's copy, or what was unpacked ahead and
  // never taken. The next `UnpackAhead`, or the device in the frame that next draws it, unpacks it again.
  void LeftCardAndMemory() {
    taken = false;
    smallerOnCard = false;
    decoding = {};
  }
  // Whether a graphics device keeps a smaller copy of it, which a window draws while the whole comes back.
  bool HasSmallerOnCard() const { return smallerOnCard; }
  // Whether a window that drew it now would wait for the worker that unpacks it, with nothing to draw in its place: no
  // stand-in, and no smaller copy on the card.
  bool WouldHoldAWindowBack() const { return !standIn && !smallerOnCard && IsUnpackingAhead() && !LevelsAreReady(); }
  // For the graphics device, whose copy of it is whole again after a smaller one stood in for it.
  void CameWhole() { ++cardChanges; }
  // Counts the times that what the graphics device draws of it changed without its picture changing: a picture of
  // the screen made from it, as a cached group keeps, is made anew when this moves.
  uint32_t CardChanges() const { return cardChanges; }

  PixelSize Size() const { return size; }
  int Width() const { return size.width; }
  int Height() const { return size.height; }

  // Takes over the picture and the size of a PNG or JPEG file. False, with nothing changed, when it is neither. Once a
  // graphics device has taken the whole picture, only the file's bytes are kept, from which it is unpacked again; when
  // a window is going to need it, only those from the start.
  bool LoadImage(std::string_view bytes);
  virtual void SetImage(Image image);
  // Overwrites the part whose top-left corner is (x, y).
  virtual void Paste(const Image& part, int x, int y);
  virtual Image ToImage() const;
  // Whether every pixel of it is opaque, so that it hides what is behind it. A compressed picture is known by its
  // format; a large one that is not is not looked at, and counts as see-through.
  bool IsOpaque() const;

  // For the graphics device: the rows that changed since it last asked, and a copy of some.
  Rows TakeChangedRows() { return std::exchange(changedRows, {}); }
  virtual Image TakeImage(Rows rows);
  // Still compressed, it only ever changes whole.
  bool IsEncoded() const { return encoded != nullptr; }
  // The whole picture of a compressed texture readied by `ready`, or by the worker when it was decoded ahead.
  Levels TakeLevels(Readying ready);

  // Rectangles of texture coordinates where every pixel is opaque, for a picture that is not opaque all over: the
  // middles of an atlas's sprites that the bake found so. A quad that shows only such pixels hides what is behind it.
  std::vector<Rect> opaqueAreas;

  // Drawn in its place while this compressed picture is on its way to the graphics card, which for a big one takes
  // several frames: the same picture, smaller, as a map tile's small one. Without one, a picture goes to the card
  // whole in the first frame that draws it.
  std::shared_ptr<Texture> standIn;

  // A large compressed picture that only some screens draw: once the pictures that a window shows have left it out for
  // a while, the graphics device keeps only a copy half as wide and high (`GlDevice::kSecondsBeforeResting`), and
  // draws that in its place while the whole comes back, unpacked on a worker, as it is next drawn. `UnpackAhead` brings
  // it back sooner, for a screen that is coming.
  bool restsWhenUndrawn = false;

  // Called once in place of the warning, with what is wrong, when the compressed picture turns out damaged as it is
  // unpacked: for the owner of a downloaded file, which lets it go. On the thread that unpacks it for a device.
  std::function<void(std::string_view why)> whenDamaged;

  TextureWrapMode wrapMode = TextureWrapMode::Clamp;
  FilterMode filterMode = FilterMode::Bilinear;
  bool mipmaps = false;  // keeps the picture smooth when drawn small

 protected:
  explicit Texture(PixelSize size) : size(size) {}

  void MarkChanged(Rows rows);
  // A picture of that size, which the subclass holds, replaces the whole.
  void Reshape(PixelSize newSize);

 private:
  // The compressed picture, in memory or in a file.
  struct Packed {
    std::string bytes;
    std::filesystem::path file;
    bool opaque = false;  // by the file's format

    Image Decode() const;
  };

  static std::shared_ptr<Texture> FromPacked(PixelSize size, Packed packed);
  // The picture of the compressed file, or nothing to see in its place when it is damaged.
  Image Unpack() const;
  Image Damaged(std::string_view why) const;

  PixelSize size;
  Image image;
  std::shared_ptr<const Packed> encoded;   // stands in for `image`
  std::shared_ptr<const Packed> unpacked;  // what `image` was loaded from, until it changes or a device takes it
  std::future<Levels> decoding;
  bool taken = false;  // its whole picture went to a graphics device
  bool smallerOnCard = false;
  UnusedFor sinceUnpackedAhead;
  uint32_t cardChanges = 0;
  Rows changedRows;
  mutable std::optional<bool> opaque;  // known once asked, until the picture changes
  mutable bool damaged = false;        // the compressed file does not unpack
};

// Reads and unpacks a PNG or JPEG file on a worker, for a picture that comes while the game runs, as a download does,
// so that many of them never hold up a frame. A routine yields it, then takes the texture:
//
//   const auto load = TextureLoad::Start(path);
//   co_yield load;
//   if (const auto texture = load->Take()) Show(texture);
class TextureLoad : public AsyncOperation {
 public:
  static std::shared_ptr<TextureLoad> Start(std::filesystem::path file);
  // On a stepped clock the first look at a load waits for its worker, so that a run shows the same pictures in the
  // same frames every time.
  static void SetWaitsForWorkers(bool wait) { waitsForWorkers = wait; }

  explicit TextureLoad(std::future<std::optional<Image>> image) : image(std::move(image)) {}

  bool IsDone() const override;
  // Null when the file is missing or no picture. Once.
  std::shared_ptr<Texture> Take();

 private:
  static inline bool waitsForWorkers = false;

  mutable std::future<std::optional<Image>> image;
};

// White pixels that differ only in their alpha, as a font's glyphs are: they are kept, and sent to the graphics card,
// at one byte each, which draws them as the same white with that alpha. The base's own picture stays empty: a picture
// that is set or pasted gives only its alpha, and every picture read out is white.
class AlphaTexture : public Texture {
 public:
  explicit AlphaTexture(PixelSize size);

  void SetImage(Image image) override;
  // Overwrites the part whose top-left corner is (x, y) with the alpha of `part`.
  void Paste(const Image& part, int x, int y) override;
  // Keeps what lies within the new size at the same place; the rest is see-through.
  void Resize(PixelSize newSize);
  // All see-through.
  void Clear();
  // Straight alpha of white: what it draws.
  Image ToImage() const override;
  Image TakeImage(Rows rows) override;

  // For the graphics device: the alphas of the rows, each `Width()` long, top row first.
  std::span<const uint8_t> AlphaRows(Rows rows) const;

 private:
  Image WhiteRows(Rows rows) const;

  std::vector<uint8_t> alpha;
};

// What a camera draws into instead of the screen. It keeps the camera's last drawing, which the graphics device
// rasterises when something shows the texture.
class RenderTexture : public Texture {
 public:
  explicit RenderTexture(PixelSize size);
  ~RenderTexture() override;

  // Starts a new drawing.
  DrawList& Redraw();
  const DrawList& Drawing() const { return *drawing; }

 private:
  std::unique_ptr<DrawList> drawing;
};

}  // namespace tobrin::engine
