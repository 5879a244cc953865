/*
 * Turns draw lists into OpenGL ES calls, into the window or into an image that is read back. A
 * picture first brings the textures of its list up to date, then sends a share of those that come
 * in bands, and rasterises last, since the batches bind whatever name `NameDrawn` finds in
 * `uploaded`. A compressed picture is whole there, on its way there in bands, or reduced to a
 * smaller copy in `resting`. Ages are told by `frame`, which a capture leaves alone unless it
 * uploads in bands. `ReadyForCard` and the trimming make no GL calls, so workers can run them.
 */
#include "engine/gl/gl_device.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <malloc.h>

#include "base/diagnostics.h"
#include "base/player_text.h"
#include "base/text.h"
#include "engine/gl/driver_scope.h"
#include "engine/gl/gl_window.h"
#include "engine/gl/shader_source.h"
#include "engine/render/material.h"

namespace tobrin::engine {
namespace {

// Smaller mipmaps would blend a sprite with its neighbours across the four pixels between them in an atlas.
constexpr int kSmallestMipmap = 2;
// Once this much of the textures goes at once, as when a screen or a map tile lets go of its pictures, the allocator is
// asked to give back the free pages that it keeps, which the resident memory counts. A software driver keeps the
// textures themselves in the game's memory too. Giving pages back takes about a millisecond, and more under load, so a
// worker does it while the frames go on.
constexpr size_t kTrimAfterBytes = size_t{4} << 20;

// Throws with the driver's own log when the shader does not compile; the log is cut to what the
// buffer holds, with its closing null.
void Attach(GLuint program, GLenum kind, const std::string& text) {
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    throw WithPlayerText<DisplayError>(
        PlayerText{{PlayerTextSource("The graphics driver refused a shader: {0}"), {log.data()}}});
  }
  glAttachShader(program, shader);
  // GL only marks the shader here. It lives on while the program holds it, and goes with the
  // program.
  glDeleteShader(shader);
}

// The head comes before both sources because `#version` has to open a GLSL ES 3 shader. For shader
// 3 without a texture it goes on with `#define ONLY_SHADER 3u` and `#define UNTEXTURED`; without
// `only` there are no defines, and the program serves all shaders.
GLuint BuildProgram(std::optional<GlDevice::SimpleProgram> only) {
  std::string head = "#version 300 es\n";
  if (only) head += fmt::format("#define ONLY_SHADER {}u\n", only->shader);
  if (only && only->untextured) head += "#define UNTEXTURED\n";
  const GLuint program = glCreateProgram();
  Attach(program, GL_VERTEX_SHADER, head + kVertexShader);
  Attach(program, GL_FRAGMENT_SHADER, head + kFragmentShader);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked)
    throw WithPlayerText<DisplayError>(
        PlayerText{{PlayerTextSource("The graphics driver could not link the shaders."), {}}});

  // Uniforms go to the program in use, so this comes before the samplers are set. The program
  // remembers them, so sampler n reads unit n from here on and no draw sets it again.
  glUseProgram(program);
  std::array<GLint, DrawList::kTexturesPerBatch> units;
  std::iota(units.begin(), units.end(), 0);
  glUniform1iv(glGetUniformLocation(program, "textures"), units.size(), units.data());
  return program;
}

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Leaves the vertex array and both buffers bound for good: `Rasterize` refills the buffers by
// their targets and never names them.
void BindVertexLayout() {
  GLuint layout = 0, buffers[2] = {};
  glGenVertexArrays(1, &layout);
  // Bound before the rest, because the vertex array records the index buffer and the attribute
  // pointers set while it is bound.
  glBindVertexArray(layout);
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);

  using Vertex = DrawList::Vertex;
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, x)));
  // Normalised, so bytes from 0 to 255 reach the shader as 0 to 1. The style below goes through
  // the integer call instead and keeps its whole numbers.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), BufferOffset(offsetof(Vertex, color)));
  glVertexAttribIPointer(2, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), BufferOffset(offsetof(Vertex, style)));
  for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
}

// The blend function set in the constructor expects colours with alpha multiplied in. Adding 127
// rounds to the nearest: a channel of 150 at alpha 100 gives 15127 / 255 = 59, where plain
// division would give 58.
void Premultiply(Image& image) {
  for (Color32 *pixel = image.Data(), *end = pixel + image.Width() * image.Height(); pixel != end; ++pixel) {
    const unsigned alpha = pixel->a;
    if (alpha == 255) continue;
    pixel->r = (pixel->r * alpha + 127) / 255;
    pixel->g = (pixel->g * alpha + 127) / 255;
    pixel->b = (pixel->b * alpha + 127) / 255;
  }
}

// Makes only the whole picture's level, with its pixels undefined until something is uploaded or
// drawn. The highest level set here is where `glGenerateMipmap` stops later.
void Allocate(PixelSize size) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kSmallestMipmap);
}

// One byte a pixel, which every shader reads as premultiplied white: the alpha in all four channels.
void AllocateAlpha(PixelSize size) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.width, size.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kSmallestMipmap);
  for (const GLenum channel :
       {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A}) {
    glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
  }
}

// Each pixel the mean of the four beneath it, as the card's own mipmaps are made.
Image HalfSize(const Image& image) {
  const int width = image.Width(), height = image.Height();
  // An odd side loses its last column or row: a width of 5 gives 2 columns, read from columns 0 to
  // 3. A side of 1 stays 1, and the clamps below then read that one row or column twice.
  Image half({std::max(1, width / 2), std::max(1, height / 2)});
  const auto mean = [](Color32 a, Color32 b, Color32 c, Color32 d) {
    const auto channel = [&](uint8_t Color32::* part) {
      // The parts are added as `int`, so four bytes cannot overflow. Adding 2 rounds to the
      // nearest: a sum of 11 gives 3, not 2.
      return static_cast<uint8_t>((a.*part + b.*part + c.*part + d.*part + 2) / 4);
    };
    return Color32{channel(&Color32::r), channel(&Color32::g), channel(&Color32::b), channel(&Color32::a)};
  };
  for (int y = 0; y < half.Height(); ++y) {
    const Color32* above = image.Data() + static_cast<size_t>(2 * y) * width;
    const Color32* below = image.Data() + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * width;
    Color32* out = half.Data() + static_cast<size_t>(y) * half.Width();
    for (int x = 0; x < half.Width(); ++x) {
      const int left = 2 * x, right = std::min(2 * x + 1, width - 1);
      out[x] = mean(above[left], above[right], below[left], below[right]);
    }
  }
  return half;
}

// The levels that a texture of that size has on the card: a side cannot halve below one pixel.
int LevelCount(PixelSize size, bool mipmaps) {
  // The 1 keeps an empty size at one level. With mipmaps, a longest side of 1280 has 11 bits and
  // is held to 3 levels, a side of 2 gives 2 levels, and a side of 1 gives 1.
  const int longest = std::max({size.width, size.height, 1});
  return mipmaps ? std::min(kSmallestMipmap + 1, static_cast<int>(std::bit_width(static_cast<unsigned>(longest)))) : 1;
}

// Widened before the product, so that two long sides cannot overflow an `int`. A picture of
// exactly 512 by 512 still counts.
bool IsLetGoWhole(PixelSize size) { return int64_t{size.width} * size.height <= GlDevice::kMostPixelsLetGoWhole; }

// What a worker unpacks of a picture for the card: the whole and its mipmaps (`GlDevice::ReadyForCard`).
size_t UnpackedBytes(PixelSize size) {
  // Counts three levels whatever the size, since `ReadyForCard` makes that many even of a single
  // pixel. For 512 by 512 that is 4 * (262144 + 65536 + 16384) = 1376256 bytes.
  size_t bytes = 0;
  for (int level = 0; level <= kSmallestMipmap; ++level) {
    bytes += sizeof(Color32) * std::max(1, size.width >> level) * std::max(1, size.height >> level);
  }
  return bytes;
}

// All levels at once, which spares the driver moving the whole picture when a mipmap comes after it. Such a texture
// keeps its size.
void AllocateFixed(PixelSize size, int levels) {
  glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, size.width, size.height);
}

void UploadLevels(const Texture::Levels& levels, int count) {
  // The smaller count wins: a texture without mipmaps has storage for just the first of the three
  // levels, and an empty list uploads nothing.
  for (int level = 0; level < std::min(count, static_cast<int>(levels.size())); ++level) {
    const Image& image = levels[static_cast<size_t>(level)];
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Data());
  }
}

void Upload(Texture& texture, Texture::Rows rows) {
  Image image = texture.TakeImage(rows);
  Premultiply(image);
  image.FlipVertically();
  // Rows count from the top here and from the bottom on the card. Of a texture 100 high, rows 10
  // to 30 start at 100 - 30 = 70 and fill 70 to 89; the flip above turns their order to match.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, texture.Height() - rows.end, image.Width(), image.Height(), GL_RGBA,
                  GL_UNSIGNED_BYTE, image.Data());
}

void UploadAlpha(const AlphaTexture& texture, Texture::Rows rows) {
  const std::span<const uint8_t> alphas = texture.AlphaRows(rows);
  const auto width = static_cast<size_t>(texture.Width());
  // The card takes the bottom row first.
  std::vector<uint8_t> flipped(alphas.size());
  // The `max` keeps a texture of no width from dividing by zero.
  for (size_t row = 0, count = alphas.size() / std::max<size_t>(width, 1); row < count; ++row) {
    std::copy_n(alphas.data() + row * width, width, flipped.data() + (count - 1 - row) * width);
  }
  // Rows of single bytes lie without padding. At GL's default alignment of 4, a row 5 wide would
  // be read as 8 bytes and the picture would slant, so the alignment is 1 for this upload and goes
  // back to the default after it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, texture.Height() - rows.end, texture.Width(), rows.end - rows.first, GL_RED,
                  GL_UNSIGNED_BYTE, flipped.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void SetSampling(const Texture& texture) {
  // The shader does the mirroring of `MirrorOnce`.
  constexpr std::array<GLint, 4> kWraps = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
  // The enum's value is the index, so the table has to keep the enum's order; `at` throws for a
  // value beyond it.
  const GLint wrap = kWraps.at(static_cast<size_t>(texture.wrapMode));
  const GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // With mipmaps, shrinking blends within and between levels even for `Point`; the filter mode
  // then governs enlarging alone. Without them the filter must not ask for mipmaps, or a texture
  // with just its first level would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : filter);
}

// GL wants the start in bytes: index 6 lies at byte 24.
void DrawTriangles(size_t firstIndex, size_t count) {
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, BufferOffset(firstIndex * sizeof(uint32_t)));
}

// The targets hold premultiplied colour, so the clear colour is multiplied too. The clear keeps to
// the scissor, if that is on.
void ClearTo(Color color) {
  glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// Needs a current context. The two names are Mesa's software rasterisers; any other name, or none,
// is taken for a graphics card.
GlDevice::Strategy GlDevice::BestStrategy() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool inSoftware = name && (Contains(name, "llvmpipe") || Contains(name, "softpipe"));
  return inSoftware ? Strategy::SimplePrograms : Strategy::FewCalls;
}

Texture::Levels GlDevice::ReadyForCard(Image image) {
  // Comes before the halving, so that the means weigh each colour by its alpha. A clear pixel then
  // adds nothing of its hidden colour to the edge of a sprite.
  Premultiply(image);
  image.FlipVertically();
  Texture::Levels levels;
  levels.push_back(std::move(image));
  for (int level = 1; level <= kSmallestMipmap; ++level) levels.push_back(HalfSize(levels.back()));
  return levels;
}

GlDevice::GlDevice(Strategy strategy, size_t bandBytesPerFrame)
    : strategy(strategy), bandBytesPerFrame(bandBytesPerFrame) {
  BindVertexLayout();
  glGenFramebuffers(1, &framebuffer);
  glEnable(GL_BLEND);
  // The source factor is one because the alpha is in the colours already; multiplying by it again
  // would darken soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Mirrors GL's own state, by which `Blend` skips needless calls. Blending switched anywhere else
  // would put the two out of step.
  blending = true;
}

// `frame` rises before the resting is judged, so that there "drawn in the last frame" means
// `lastDrawn + 1 == frame`. Textures that are gone are forgotten for a capture too.
void GlDevice::BeginFrame(Uploads uploads) {
  ForgetReleasedTextures();
  if (uploads == Uploads::InBands) {
    ++frame;
    RestUndrawnTextures();
  }
}

void GlDevice::Draw(const DrawList& list, int left, int bottom) {
  BeginFrame(Uploads::InBands);
  DrawIntoWindow(list, left, bottom);
}

bool GlDevice::CanDrawFirstAside(const DrawList& list) const {
  // `frame` does not tell of captures that uploaded whole, so the two maps are asked as well.
  if (frame > 0 || !uploaded.empty() || !resting.empty()) return false;
  return std::ranges::all_of(list.Batches(), [](const DrawList::Batch& batch) {
    return std::all_of(
        batch.textures.begin(), batch.textures.begin() + batch.textureCount,
        [](const std::shared_ptr<Texture>& texture) { return texture->IsEncoded() && !texture->standIn; });
  });
}

void GlDevice::DrawFirst(const DrawList& list, int left, int bottom) {
  // Raised here because `BeginFrame` is left out. From now on `CanDrawFirstAside` says no.
  ++frame;
  DrawIntoWindow(list, left, bottom);
}

void GlDevice::DrawIntoWindow(const DrawList& list, int left, int bottom) {
  // The driver compiles while workers may still be unpacking the pictures that the textures wait for.
  BuildPrograms(list);
  UpdateTextures(list, Uploads::InBands);
  SendBands(Uploads::InBands);
  // Bound only now: updating a render texture leaves `framebuffer` bound, and the list would be
  // drawn into that.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Rasterize(list, left, bottom);
}

Image GlDevice::Capture(const DrawList& list, Uploads uploads) {
  BeginFrame(uploads);
  UpdateTextures(list, uploads);
  SendBands(uploads);
  Image image(list.Size());
  GLuint target = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  Allocate(image.Size());
  // Unbound, so that the target is not left bound for sampling while it is drawn into, which GL
  // leaves undefined.
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  Rasterize(list, 0, 0);
  // Waits for the card to finish, and gives the bottom row first, hence the flip at the end.
  glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Data());
  glDeleteTextures(1, &target);

  // A window shows no alpha either.
  for (Color32& pixel : std::span(image.Data(), image.Width() * image.Height())) pixel.a = 255;
  image.FlipVertically();
  return image;
}

// Follows the storage on the card, not the pixels sent so far. A tile of 1280 by 1280 with mipmaps
// counts 4 * (1638400 + 409600 + 102400) = 8601600 bytes, even with its first band still to come.
size_t GlDevice::Uploaded::Bytes() const {
  size_t bytes = 0;
  for (int level = 0; level < LevelCount(size, mipmaps); ++level) {
    bytes += bytesPerPixel * std::max(1, size.width >> level) * std::max(1, size.height >> level);
  }
  return bytes;
}

size_t GlDevice::TextureBytes() const {
  size_t bytes = 0;
  for (const Uploaded& copy : std::views::values(uploaded)) {
    bytes += copy.Bytes();
    // `Update` took this smaller copy out of `resting`, so the loop below does not count it again.
    if (copy.bands && copy.bands->kept) bytes += copy.bands->kept->bytes;
  }
  for (const auto& [texture, kept] : std::views::values(resting)) bytes += kept.bytes;
  for (const Spare& spare : spares) bytes += spare.bytes;
  return bytes;
}

bool GlDevice::HasWhole(const Texture& texture) const {
  const auto found = uploaded.find(&texture);
  return found != uploaded.end() && !found->second.bands;
}

// The maps are keyed by bare addresses, which a new texture may be given again. Entries whose
// texture is gone therefore have to leave before the picture looks any up, or the new texture
// would inherit the old one's copy.
void GlDevice::ForgetReleasedTextures() {
  size_t released = 0;
  for (auto entry = uploaded.begin(); entry != uploaded.end();) {
    Uploaded& copy = entry->second;
    if (!copy.texture.expired()) {
      ++entry;
      continue;
    }
    released += KeepSpareOrDelete(copy);
    if (copy.bands) Delete(copy.bands->kept);
    entry = uploaded.erase(entry);
  }
  std::erase_if(resting, [&](const auto& entry) {
    const auto& [texture, kept] = entry.second;
    if (!texture.expired()) return false;
    glDeleteTextures(1, &kept.name);
    released += kept.bytes;
    return true;
  });
  // `SendBands` looks each of these up with `at`, which throws for one that has left the map.
  std::erase_if(inBands, [&](const Texture* texture) { return !uploaded.contains(texture); });
  ForgetUntakenSpares(released);
  if (released >= kTrimAfterBytes) trimDue = true;
}

// Only storage of a fixed size that came in bands is kept. The result is what was deleted, not
// what was kept: with room among the spares it is 0, and with none it is the size of the oldest,
// which makes way.
size_t GlDevice::KeepSpareOrDelete(const Uploaded& copy) {
  if (!copy.fixedSize || !copy.comesInBands) {
    glDeleteTextures(1, &copy.name);
    return copy.Bytes();
  }
  size_t released = 0;
  if (spares.size() == kMostSpareStorages) {
    glDeleteTextures(1, &spares.front().name);
    released = spares.front().bytes;
    spares.erase(spares.begin());
  }
  spares.push_back(
      {.name = copy.name, .size = copy.size, .levels = LevelCount(copy.size, copy.mipmaps), .bytes = copy.Bytes()});
  return released;
}

// The spare still holds the old picture. While the new one comes in bands, `NameDrawn` gives what
// stands in for it, so the old pixels are not drawn. The name passed in is deleted, so the caller
// must not have put anything in it.
bool GlDevice::TakeSpare(unsigned& name, PixelSize size, int levels) {
  const auto spare =
      std::ranges::find_if(spares, [&](const Spare& kept) { return kept.size == size && kept.levels == levels; });
  if (spare == spares.end()) return false;
  glDeleteTextures(1, &name);
  name = spare->name;
  spares.erase(spare);
  // The caller goes on to set the sampling of the bound texture, which has to be the spare and no
  // longer the deleted name.
  glBindTexture(GL_TEXTURE_2D, name);
  return true;
}

void GlDevice::ForgetUntakenSpares(size_t& released) {
  std::erase_if(spares, [&](const Spare& spare) {
    if (!spare.unused.AtLeast(kSecondsSpareKept)) return false;
    glDeleteTextures(1, &spare.name);
    released += spare.bytes;
    return true;
  });
}

void GlDevice::AfterShow() {
  // Programs are built as their shaders first appear, most of them in the first frames of the game and of a screen.
  // The compiler's tables of built-in functions, some 7 MiB, serve only the next one.
  if (holdsCompiler && frame - lastProgramBuilt >= kFramesBeforeCompilerGoes) {
    glReleaseShaderCompiler();
    holdsCompiler = false;
    trimDue = true;
  }
  // While an earlier trim still runs, `trimDue` stays set and a later picture takes it up.
  // Assigning over the future of a running `std::async` would make this thread wait for it, which
  // the check avoids.
  if (!trimDue || (trimming.valid() && trimming.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) return;
  trimDue = false;
  // Without `launch::async` the work might be deferred until someone asks for its result, and
  // nobody does.
  trimming = std::async(std::launch::async, [] { malloc_trim(0); });
}

void GlDevice::RestUndrawnTextures() {
  size_t released = 0;
  bool lettingGoWhole = false;
  // The last picture was on the screen until now.
  for (Uploaded& copy : std::views::values(uploaded)) {
    // In frame 8, a copy last drawn in frame 7 starts its count afresh, while one last drawn in
    // frame 6 goes on ageing.
    if (copy.lastDrawn + 1 >= frame) copy.undrawn.Reset();
  }
  std::erase_if(uploaded, [&](const auto& entry) {
    const Uploaded& copy = entry.second;
    // One on its way in bands is left alone. `fixedSize` is set for compressed pictures alone,
    // which can be unpacked again; a render texture or a changeable one has no such source to come
    // back from.
    if (!copy.undrawn.AtLeast(kSecondsBeforeResting) || copy.bands || !copy.fixedSize) return false;
    const std::shared_ptr<Texture> texture = copy.texture.lock();
    if (!texture || !texture->IsEncoded()) return false;
    // The smaller copy is made from the picture's second level, so there has to be one.
    if (texture->restsWhenUndrawn && LevelCount(copy.size, copy.mipmaps) >= 2) {
      const Resting kept = KeepSmaller(copy, *texture);
      resting.insert_or_assign(entry.first, std::pair(std::weak_ptr<Texture>(texture), kept));
      glDeleteTextures(1, &copy.name);
      // A picture of 1024 by 1024 takes 5505024 bytes and its smaller copy 1310720. The difference
      // is 4194304, which is just enough for a trim.
      released += copy.Bytes() - kept.bytes;
      texture->LeftCard();
      return true;
    }
    if (!IsLetGoWhole(copy.size)) return false;
    glDeleteTextures(1, &copy.name);
    released += copy.Bytes();
    lettingGoWhole = true;
    texture->LeftCardAndMemory();
    return true;
  });
  // These were unpacked ahead, but no picture took their levels. They may have no entry in
  // `uploaded`, so the loop above does not reach them.
  for (const std::shared_ptr<Texture>& texture : Texture::UnpackedAndUntakenFor(kSecondsBeforeResting)) {
    if (texture->restsWhenUndrawn) {
      RestUnpacked(texture, released);
    } else if (IsLetGoWhole(texture->Size()) && !uploaded.contains(texture.get())) {
      released += UnpackedBytes(texture->Size());
      lettingGoWhole = true;
      texture->LeftCardAndMemory();
    }
  }
  // Small pictures lie below the size that the allocator maps on its own, so it keeps their pages, however few.
  if (released >= kTrimAfterBytes || lettingGoWhole) trimDue = true;
}

void GlDevice::RestUnpacked(const std::shared_ptr<Texture>& texture, size_t& released) {
  // One on its way in bands takes its levels in the next frame.
  const int levels = LevelCount(texture->Size(), texture->mipmaps);
  // With a single level there is nothing smaller to keep.
  if (uploaded.contains(texture.get()) || !texture->IsEncoded() || levels < 2) return;
  Texture::Levels unpacked;
  Guarded([&] { unpacked = texture->TakeLevels(ReadyForCard); });
  for (const Image& level : unpacked) released += sizeof(Color32) * level.Width() * level.Height();
  // What could not be unpacked is unpacked again when it is drawn, as any picture.
  if (std::ssize(unpacked) < levels) return;
  // When it rested here before, its smaller copy is on the card still.
  if (!resting.contains(texture.get())) {
    Resting kept;
    glGenTextures(1, &kept.name);
    glBindTexture(GL_TEXTURE_2D, kept.name);
    // Storage starts at the picture's second level, so level n of the picture is level n - 1 here.
    // For a tile 1280 wide, level 0 is 640 wide and level 1 is 320.
    AllocateFixed(unpacked[1].Size(), levels - 1);
    SetSampling(*texture);
    for (int level = 1; level < levels; ++level) {
      const Image& image = unpacked[static_cast<size_t>(level)];
      glTexSubImage2D(GL_TEXTURE_2D, level - 1, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      image.Data());
      kept.bytes += sizeof(Color32) * image.Width() * image.Height();
    }
    // What now lies on the card was not let go. The `min` keeps the unsigned difference from
    // wrapping round below zero.
    released -= std::min(released, kept.bytes);
    resting.insert_or_assign(texture.get(), std::pair(std::weak_ptr<Texture>(texture), kept));
  }
  texture->LeftCard();
}

// The card's own mipmaps below the whole picture, copied as they are: the picture at half its size and smaller.
GlDevice::Resting GlDevice::KeepSmaller(const Uploaded& copy, const Texture& texture) {
  const DriverScope scope;
  const int levels = LevelCount(copy.size, copy.mipmaps);
  Resting kept;
  glGenTextures(1, &kept.name);
  glBindTexture(GL_TEXTURE_2D, kept.name);
  AllocateFixed({std::max(1, copy.size.width >> 1), std::max(1, copy.size.height >> 1)}, levels - 1);
  SetSampling(texture);
  // A blit reads from one framebuffer and writes to another, so resting needs a second one, made
  // the first time that a picture rests.
  if (readFramebuffer == 0) glGenFramebuffers(1, &readFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // A blit keeps to the scissor.
  glDisable(GL_SCISSOR_TEST);
  for (int level = 1; level < levels; ++level) {
    const int width = std::max(1, copy.size.width >> level), height = std::max(1, copy.size.height >> level);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.name, level);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept.name, level - 1);
    // Both sides have the same size, so this copies pixel for pixel and the filter changes
    // nothing.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    kept.bytes += sizeof(Color32) * width * height;
  }
  // Nothing of the whole picture stays attached, or the card would keep it.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return kept;
}

void GlDevice::Delete(std::optional<Resting>& kept) {
  if (kept) glDeleteTextures(1, &kept->name);
  kept.reset();
}

void GlDevice::UpdateTextures(const DrawList& list, Uploads uploads) {
  for (const DrawList::Batch& batch : list.Batches()) {
    for (int slot = 0; slot < batch.textureCount; ++slot) {
      Update(batch.textures[slot], uploads);
      Uploaded& copy = uploaded.at(batch.textures[slot].get());
      copy.lastDrawn = frame;
      // What is drawn while it comes has to be there.
      if (copy.bands && !copy.bands->kept) {
        Update(copy.bands->standIn, uploads);
        uploaded.at(copy.bands->standIn.get()).lastDrawn = frame;
      }
    }
  }
}

void GlDevice::SendBands(Uploads uploads) {
  bandBytes = 0;
  size_t budget = uploads == Uploads::Whole ? SIZE_MAX : bandBytesPerFrame;
  // The oldest goes first and all share one budget, so a later picture gets what the earlier ones
  // leave. Those that are whole drop out of the list.
  std::erase_if(inBands, [&](const Texture* texture) { return SendBands(uploaded.at(texture), budget); });
}

bool GlDevice::SendBands(Uploaded& copy, size_t& budget) {
  Uploaded::Bands& bands = *copy.bands;
  const std::shared_ptr<Texture> texture = copy.texture.lock();
  if (!bands.levels) {
    // A still picture waits for the worker; a frame of the window goes on drawing the stand-in.
    if (!texture || (budget != SIZE_MAX && !texture->LevelsAreReady())) return false;
    // Filled with an empty list first, so that `levels` below has something to refer to even if
    // the unpacking gives nothing.
    bands.levels.emplace();
    Guarded([&] { bands.levels = texture->TakeLevels(ReadyForCard); });
  }
  const Texture::Levels& levels = *bands.levels;
  glBindTexture(GL_TEXTURE_2D, copy.name);
  const size_t count = std::min(levels.size(), static_cast<size_t>(LevelCount(copy.size, copy.mipmaps)));
  // The level and the row are kept in `bands`, so a later frame goes on where this one stops.
  for (; bands.level < count; ++bands.level, bands.row = 0) {
    const Image& image = levels[bands.level];
    const size_t rowBytes = sizeof(Color32) * image.Width();
    while (bands.row < image.Height()) {
      if (budget < rowBytes && bandBytes > 0) return false;
      // At the usual 2 MiB, a tile 1280 wide has rows of 5120 bytes, so 409 rows go. The 3072
      // bytes left are less than a row, and the frame stops there. When nothing has been sent yet,
      // one row goes even over budget, so that the picture does get on.
      const size_t fits = std::max<size_t>(budget / rowBytes, 1);
      const int rows = static_cast<int>(std::min(fits, static_cast<size_t>(image.Height() - bands.row)));
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(bands.level), 0, bands.row, image.Width(), rows, GL_RGBA,
                      GL_UNSIGNED_BYTE, image.Data() + static_cast<size_t>(bands.row) * image.Width());
      const size_t sent = rows * rowBytes;
      bandBytes += sent;
      // That one row may cost more than is left, so the budget stops at zero instead of wrapping
      // round.
      budget -= std::min(budget, sent);
      bands.row += rows;
    }
  }
  Delete(bands.kept);
  copy.bands.reset();
  if (texture) texture->CameWhole();
  return true;
}

unsigned GlDevice::NameDrawn(const Texture& texture) const {
  const Uploaded& copy = uploaded.at(&texture);
  if (!copy.bands) return copy.name;
  return copy.bands->kept ? copy.bands->kept->name : NameDrawn(*copy.bands->standIn);
}

// Settles the storage and the sampling first, then sends the pixels if any changed. A picture back
// from resting has no entry in `uploaded`, so its new one has an empty size, counts as reshaped
// and is sent whole.
void GlDevice::Update(const std::shared_ptr<Texture>& texture, Uploads uploads) {
  // A picture that rests comes back, unpacked on a worker; a frame of the window draws the smaller copy meanwhile.
  std::optional<Resting> kept;
  if (const auto found = resting.find(texture.get()); found != resting.end()) {
    kept = found->second.second;
    resting.erase(found);
    if (!texture->IsEncoded() || uploads == Uploads::Whole) Delete(kept);
  }
  Uploaded& copy = uploaded[texture.get()];
  // GL never gives out 0 as a name, so it marks a new entry.
  if (copy.name == 0) {
    copy.texture = texture;
    glGenTextures(1, &copy.name);
  }
  const bool reshaped = copy.size != texture->Size() || copy.mipmaps != texture->mipmaps;
  const std::pair sampling(texture->wrapMode, texture->filterMode);
  Texture::Rows changed = texture->TakeChangedRows();
  if (reshaped) changed = {0, texture->Height()};
  if (copy.bands && changed.first != changed.end) {
    // Another picture replaces the one on its way.
    Delete(copy.bands->kept);
    copy.bands.reset();
    // Taken off the list, as it may be added again below and must not stand there twice.
    std::erase(inBands, texture.get());
  }

  // Storage of a fixed size cannot be made anew under the same name, so the name goes with it.
  if (reshaped && copy.fixedSize) {
    glDeleteTextures(1, &copy.name);
    glGenTextures(1, &copy.name);
    copy.fixedSize = false;
  }
  const auto* alpha = dynamic_cast<const AlphaTexture*>(texture.get());
  if (reshaped || copy.sampling != sampling) {
    glBindTexture(GL_TEXTURE_2D, copy.name);
    if (reshaped && texture->IsEncoded()) {
      const int levels = LevelCount(texture->Size(), texture->mipmaps);
      if (!TakeSpare(copy.name, texture->Size(), levels)) AllocateFixed(texture->Size(), levels);
      copy.fixedSize = true;
    } else if (reshaped && alpha) {
      AllocateAlpha(texture->Size());
    } else if (reshaped) {
      Allocate(texture->Size());
    }
    copy.bytesPerPixel = alpha ? 1 : sizeof(Color32);
    copy.comesInBands = texture->standIn != nullptr;
    // Sampling belongs to the texture object, so this follows the storage, where a spare may have
    // brought another name.
    SetSampling(*texture);
    copy.size = texture->Size();
    copy.mipmaps = texture->mipmaps;
    copy.sampling = sampling;
  }
  if (changed.first == changed.end) return;

  if (const auto* target = dynamic_cast<const RenderTexture*>(texture.get())) {
    // Comes before the framebuffer is bound, because a render texture within this drawing is drawn
    // through the same framebuffer and would take its place.
    UpdateTextures(target->Drawing(), uploads);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.name, 0);
    Rasterize(target->Drawing(), 0, 0);
    // Rasterising has bound other textures, and the mipmaps below are made for the bound one.
    glBindTexture(GL_TEXTURE_2D, copy.name);
  } else if (texture->IsEncoded()) {
    // Its mipmaps come with it, made on a worker when it was decoded ahead.
    glBindTexture(GL_TEXTURE_2D, copy.name);
    if (kept) {
      texture->UnpackAhead();
      // Unpacked already, for a screen that waited for it, it goes whole at once.
      if (texture->LevelsAreReady()) {
        Delete(kept);
        texture->CameWhole();
      }
    }
    if ((texture->standIn || kept) && uploads == Uploads::InBands) {
      // The smaller copy now belongs to `bands`, and `SendBands` deletes it when the last row has
      // gone.
      copy.bands = Uploaded::Bands{.standIn = texture->standIn, .kept = kept};
      inBands.push_back(texture.get());
      texture->UnpackAhead();
      return;
    }
    const int count = LevelCount(texture->Size(), copy.mipmaps);
    // The levels come ready made, so this branch returns before `glGenerateMipmap`.
    Guarded([&] { UploadLevels(texture->TakeLevels(ReadyForCard), count); });
    return;
  } else if (alpha) {
    glBindTexture(GL_TEXTURE_2D, copy.name);
    Guarded([&] { UploadAlpha(*alpha, changed); });
  } else {
    glBindTexture(GL_TEXTURE_2D, copy.name);
    Guarded([&] { Upload(*texture, changed); });
  }
  const DriverScope scope;
  // Made anew from the whole picture even when only some of its rows changed.
  if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

// The caller binds the target and has run `UpdateTextures` for the list: a render texture updated
// in between would overwrite the shared buffers.
void GlDevice::Rasterize(const DrawList& list, int left, int bottom) {
  const DriverScope scope;
  // The clear has to reach the whole target, beyond the list's own area, and a scissor left from
  // an earlier batch would hold it back.
  glDisable(GL_SCISSOR_TEST);
  ClearTo(Color::Black());
  glEnable(GL_SCISSOR_TEST);
  glViewport(left, bottom, list.Size().width, list.Size().height);
  glBufferData(GL_ARRAY_BUFFER, list.Vertices().size_bytes(), list.Vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.Indices().size_bytes(), list.Indices().data(), GL_STREAM_DRAW);

  for (const DrawList::Batch& batch : list.Batches()) {
    const PixelRect& area = batch.scissor;
    // Batches count from the list's corner, GL from the target's. With `left` at 100, an area from
    // 20 to 60 starts at 120 and is 40 wide.
    glScissor(left + area.left, bottom + area.bottom, area.right - area.left, area.top - area.bottom);
    if (batch.clearFirst) ClearTo(*batch.clearFirst);
    // A batch may have nothing to draw and serve only to clear its area.
    if (batch.indexCount == 0) continue;
    strategy == Strategy::FewCalls ? DrawWhole(list, batch) : DrawInRuns(list, batch);
  }
  // The last run may have left blending off, and the next picture counts on it being on.
  Blend(true);
}

void GlDevice::Blend(bool on) {
  if (on == blending) return;
  on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  blending = on;
}

void GlDevice::DrawWhole(const DrawList& list, const DrawList::Batch& batch) {
  UseProgram(std::nullopt, list, batch);
  // Spare slots repeat the first texture: one left over from an earlier batch could be the present target.
  for (int slot = 0; slot < DrawList::kTexturesPerBatch; ++slot)
    Bind(slot, batch, slot < batch.textureCount ? slot : 0);
  DrawTriangles(batch.firstIndex, batch.indexCount);
}

// A plain list is the picture that a lean one is checked against, so it is drawn without what spares the rasteriser
// work: its pieces never cover, and it samples even the plain white texture.
GlDevice::SimpleProgram GlDevice::SimpleProgramFor(const DrawList& list, const DrawList::Batch& batch,
                                                   DrawList::Vertex::Style style) {
  return {.shader = style.shader,
          .untextured = !list.IsPlain() && batch.textures[style.textureSlot] == Texture::White()};
}

// Draws neighbouring triangles of one style in one call and keeps their order, on which blending
// depends. Styles A, A, B over nine indices give one call of six and one of three. A triangle's
// style is read from its first vertex.
void GlDevice::DrawInRuns(const DrawList& list, const DrawList::Batch& batch) {
  const auto styleAt = [&](size_t index) { return list.Vertices()[list.Indices()[index]].style; };
  const size_t end = batch.firstIndex + batch.indexCount;
  for (size_t first = batch.firstIndex, next = first; first < end; first = next) {
    const DrawList::Vertex::Style style = styleAt(first);
    while (next < end && styleAt(next) == style) next += 3;
    UseProgram(SimpleProgramFor(list, batch, style), list, batch);
    // A run has one texture, which goes to unit 0 whatever its slot in the batch.
    Bind(0, batch, style.textureSlot);
    // What only covers has nothing to blend with, and blending costs a software rasteriser much of a pixel's time.
    Blend(!style.covers);
    DrawTriangles(first, next - first);
  }
}

void GlDevice::Bind(int unit, const DrawList::Batch& batch, int slot) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, NameDrawn(*batch.textures[slot]));
}

void GlDevice::BuildPrograms(const DrawList& list) {
  if (strategy == Strategy::FewCalls) {
    Program(std::nullopt);
    return;
  }
  const std::span<const DrawList::Vertex> vertices = list.Vertices();
  const std::span<const uint32_t> indices = list.Indices();
  for (const DrawList::Batch& batch : list.Batches()) {
    // Steps by triangles and looks at the first vertex, as `DrawInRuns` does, so that the same
    // programs are found.
    for (size_t index = batch.firstIndex; index < batch.firstIndex + batch.indexCount; index += 3) {
      const SimpleProgram simple = SimpleProgramFor(list, batch, vertices[indices[index]].style);
      // The bit spares a search of the map for each triangle.
      if (!compiledPrograms[simple.Bit()]) Program(simple);
    }
  }
}

unsigned GlDevice::Program(std::optional<SimpleProgram> simple) {
  // Key 0 is the general program. Shader 3 without a texture has bit 2 * 3 + 1 = 7 and key 8. The
  // highest bit, for shader 255, is 511, so the bitset of 512 has room for any.
  GLuint& program = programs[simple ? simple->Bit() + 1 : 0];
  if (program == 0) {
    // Should this throw, the entry stays 0 and the next use tries again.
    program = BuildProgram(simple);
    if (simple) compiledPrograms.set(simple->Bit());
    holdsCompiler = true;
    lastProgramBuilt = frame;
  }
  return program;
}

void GlDevice::UseProgram(std::optional<SimpleProgram> simple, const DrawList& list, const DrawList::Batch& batch) {
  const GLuint program = Program(simple);
  glUseProgram(program);
  // Each program keeps uniforms of its own, and the size changes between a window and a render
  // texture, so it is set on each use.
  glUniform2f(glGetUniformLocation(program, "size"), list.Size().width, list.Size().height);
  if (batch.timer) glUniform1f(glGetUniformLocation(program, "timer"), Repeat(*batch.timer, 1));
}

}  // namespace tobrin::engine
