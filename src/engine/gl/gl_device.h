#pragma once

#include <bitset>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

// Rasterises draw lists. It is the only code that talks to the graphics card, and must not outlive its `GlWindow`,
// whose context takes everything made here with it.
class GlDevice {
 public:
  // A graphics card wants few draw calls. A driver that works without one runs every branch of a shader for every
  // pixel, and is several times faster with many calls of simple programs.
  enum class Strategy { FewCalls, SimplePrograms };

  static Strategy BestStrategy();

  // A program of the simple strategy: one shader, over one texture or over none but the plain white one.
  struct SimpleProgram {
    uint8_t shader = 0;
    bool untextured = false;

    size_t Bit() const { return 2 * size_t{shader} + untextured; }
  };

  // The frames of a window shown after the last new program before the driver's shader compiler goes: two seconds at
  // 60 Hz.
  static constexpr uint64_t kFramesBeforeCompilerGoes = 120;

  // What a frame sends to the card at most of the pictures that come in bands (those with a stand-in): a big map
  // tile, 1280 by 1280 with its mipmaps, takes about five frames.
  static constexpr size_t kBandBytesPerFrame = size_t{2} << 20;

  // How long the pictures that a window shows (frames that upload in bands) may leave out one that rests when undrawn
  // (`Texture::restsWhenUndrawn`) before the card keeps only a copy of it half its size. A picture that the window
  // keeps on the screen, as it does one that did not change, draws it until the next one is shown.
  static constexpr double kSecondsBeforeResting = 5;

  // The most pixels of a picture that is let go of whole once the pictures that a window shows have left it out for
  // `kSecondsBeforeResting`: its copy on the card, or what was unpacked ahead of it and never drawn, as a hidden
  // button's or a stand-in's once the picture that it stood in for has come. The frame that draws it next unpacks it
  // there and then, as it does a picture kept packed, which at this size takes a few milliseconds.
  static constexpr int kMostPixelsLetGoWhole = 512 * 512;

  // The most storages of pictures that come in bands, each a map tile's, that the card keeps once their pictures went,
  // for those of the same size that come next, and for how long. A software driver takes several milliseconds to make
  // the storage of a big tile, in the frame in which it first shows, and one to let it go; a map that scrolls lets a
  // tile or two go as the next ones come, within a second or two. One that rests lets the tiles out of its reach go
  // and brings none, so their storages go soon after them.
  static constexpr size_t kMostSpareStorages = 4;
  static constexpr double kSecondsSpareKept = 2;

  // How a picture that has a stand-in reaches the card: a frame of the window sends it in bands and draws the stand-in
  // until it is whole; a still picture waits for it.
  enum class Uploads { InBands, Whole };

  explicit GlDevice(Strategy strategy = BestStrategy(), size_t bandBytesPerFrame = kBandBytesPerFrame);

  // A compressed texture's picture as the card takes it: alpha multiplied in, the bottom row first, and its mipmaps.
  // Needs no context, so a worker can do it as soon as the picture is unpacked. The whole picture goes too: art drawn
  // at half its size, as in a phone-sized window, is sampled with the shader's sharpening (`kSharpen`) at a level of
  // detail of 0.4, six tenths of it from the whole picture.
  static Texture::Levels ReadyForCard(Image image);

  // Into the window, with the list's bottom-left corner at the given pixel and black all round. Both throw
  // DisplayError when the driver refuses a shader.
  void Draw(const DrawList& list, int left, int bottom);
  // Whether `DrawFirst` may draw the list on another thread while the main thread goes on: nothing has been drawn yet,
  // and it draws only compressed pictures without stand-ins, which the device takes whole and the main thread leaves
  // alone.
  bool CanDrawFirstAside(const DrawList& list) const;
  // As `Draw`, for such a list, on the thread that holds the context: nothing was drawn before it, so nothing rests.
  void DrawFirst(const DrawList& list, int left, int bottom);
  Image Capture(const DrawList& list, Uploads uploads = Uploads::Whole);
  // Lets go of what only serves what may come, once the picture is shown: the driver's shader compiler when no program
  // has been built for `kFramesBeforeCompilerGoes` frames of the window, and the allocator's free pages when much has
  // been freed.
  void AfterShow();
  // For a window that has let much go besides textures: the allocator's free pages go back after the next picture.
  void TrimSoon() { trimDue = true; }
  // Whether the driver keeps its shader compiler; it makes it anew for the next program.
  bool HoldsCompiler() const { return holdsCompiler; }
  // What the textures take on the card, mipmaps included.
  size_t TextureBytes() const;
  // Whether the card has all of the picture, so that it is drawn rather than its stand-in.
  bool HasWhole(const Texture& texture) const;
  // What the last frame sent of pictures that come in bands.
  size_t BandBytesOfLastFrame() const { return bandBytes; }

 private:
  // A picture that rests: the card holds only a copy of it half as wide and high, with its mipmaps.
  struct Resting {
    unsigned name = 0;
    size_t bytes = 0;
  };

  // A texture as the graphics card holds it.
  struct Uploaded {
    std::weak_ptr<Texture> texture;
    unsigned name = 0;
    PixelSize size;
    bool mipmaps = false;
    bool fixedSize = false;     // its storage cannot be made anew
    bool comesInBands = false;  // it has a stand-in, so that its storage is kept for the next of its size
    size_t bytesPerPixel = 4;
    std::optional<std::pair<TextureWrapMode, FilterMode>> sampling;
    // While it comes in bands: its levels once unpacked, where the next band starts, and what is drawn meanwhile:
    // the texture's stand-in, or for a picture that comes back from resting, the smaller copy that the card kept.
    struct Bands {
      std::optional<Texture::Levels> levels;
      size_t level = 0;
      int row = 0;
      std::shared_ptr<Texture> standIn;
      std::optional<Resting> kept;
    };
    std::optional<Bands> bands;
    uint64_t lastDrawn = 0;  // the frame of the window
    UnusedFor undrawn;       // on the window's screen

    // What it takes on the card, mipmaps included.
    size_t Bytes() const;
  };

  // The storage of a picture that came in bands and went, kept for the next of its size and levels.
  struct Spare {
    unsigned name = 0;
    PixelSize size;
    int levels = 0;
    size_t bytes = 0;
    UnusedFor unused;
  };

  // Before each picture; a frame of the window is one that uploads in bands.
  void BeginFrame(Uploads uploads);
  void ForgetReleasedTextures();
  // Keeps the storage of a picture that went for the next of its size, or lets it go; says what it let go.
  size_t KeepSpareOrDelete(const Uploaded& copy);
  // Binds a kept storage of that size and levels in place of the texture's own name, which has none yet; false when
  // none is kept.
  bool TakeSpare(unsigned& name, PixelSize size, int levels);
  // Lets go of the spares that no picture took for `kSecondsSpareKept`.
  void ForgetUntakenSpares(size_t& released);
  // Lets the pictures that rest when undrawn and that no frame drew for long leave the card, but for a smaller copy,
  // and small ones leave it whole.
  void RestUndrawnTextures();
  Resting KeepSmaller(const Uploaded& copy, const Texture& texture);
  // Of one unpacked ahead that no frame drew: its levels below the whole go to the card, and the rest lets go.
  void RestUnpacked(const std::shared_ptr<Texture>& texture, size_t& released);
  static void Delete(std::optional<Resting>& kept);
  void UpdateTextures(const DrawList& list, Uploads uploads);
  void Update(const std::shared_ptr<Texture>& texture, Uploads uploads);
  // Sends the next bands of the pictures on their way, the oldest first, within what the frame has left.
  void SendBands(Uploads uploads);
  // Says whether the picture is whole now. Sends at least one row when `budget` is less.
  bool SendBands(Uploaded& copy, size_t& budget);
  unsigned NameDrawn(const Texture& texture) const;
  void DrawIntoWindow(const DrawList& list, int left, int bottom);
  void Rasterize(const DrawList& list, int left, int bottom);
  void DrawWhole(const DrawList& list, const DrawList::Batch& batch);
  void DrawInRuns(const DrawList& list, const DrawList::Batch& batch);
  void Bind(int unit, const DrawList::Batch& batch, int slot) const;
  void Blend(bool on);
  // Compiles what the list's shaders need and is not compiled yet.
  void BuildPrograms(const DrawList& list);
  static SimpleProgram SimpleProgramFor(const DrawList& list, const DrawList::Batch& batch,
                                        DrawList::Vertex::Style style);
  // A simple one, or the one for all shaders.
  unsigned Program(std::optional<SimpleProgram> simple);
  void UseProgram(std::optional<SimpleProgram> simple, const DrawList& list, const DrawList::Batch& batch);

  Strategy strategy;
  std::map<size_t, unsigned> programs;  // the general one first, then each simple one after its bit
  std::bitset<512> compiledPrograms;    // of the simple ones
  unsigned framebuffer = 0;
  bool blending = false;
  std::unordered_map<const Texture*, Uploaded> uploaded;
  std::unordered_map<const Texture*, std::pair<std::weak_ptr<Texture>, Resting>> resting;
  uint64_t frame = 0;  // of the window
  unsigned readFramebuffer = 0;
  size_t bandBytesPerFrame, bandBytes = 0;
  std::vector<const Texture*> inBands;  // in the order in which they were first drawn
  std::vector<Spare> spares;            // the oldest first
  bool holdsCompiler = false;
  uint64_t lastProgramBuilt = 0;  // the frame of the window
  bool trimDue = false;
  std::future<void> trimming;  // the allocator's free pages given back on a worker
};

}  // namespace tobrin::engine
