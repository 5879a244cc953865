/*
 * Keeps pictures in memory, compressed or as pixels, until a graphics device takes them. A
 * compressed picture is measured when made, then unpacked on a worker at once, after a deferral,
 * or only when it is taken. `UnpackAhead` leaves the result in `decoding`, which `TakeLevels`
 * collects, unpacking on the spot when there is none. Changes to the pixels gather in
 * `changedRows`, which tells the device what to fetch again. The subclasses at the end hold their
 * own contents, alphas or a draw list, and use the base for size and changes.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/files.h"
#include "base/type_builder.h"
#include "base/worker_pool.h"
#include "engine/render/draw_list.h"

namespace tobrin::engine {
namespace {

// Set on the main thread while a worker may already be making textures.
std::atomic<Texture::Readying> readiesAhead = nullptr;
// By what they wait for, `Texture::Until`.
std::array<int, 2> deferrals{};
// One list for each `Until`, indexed by its value. The pointers are weak, so waiting here keeps no
// texture alive.
std::array<std::vector<std::weak_ptr<Texture>>, 2> deferred;
int keptPacked = 0;
// Unpacked ahead, until the graphics device has looked at them: assets may load on a worker while the window opens.
std::mutex unpackedAheadLock;
std::vector<std::weak_ptr<Object>> unpackedAhead;

// A few threads unpack the pictures, in the order that they were asked for. With a thread for each, the pictures that
// the start loads while the window opens took the processor from the window.
WorkerPool& Unpackers() {
  static WorkerPool pool(3);
  return pool;
}

}  // namespace

void Describe(TypeBuilder<TextureWrapMode>& type) {
  using enum TextureWrapMode;
  type.Values({{"Repeat", Repeat}, {"Clamp", Clamp}, {"Mirror", Mirror}, {"MirrorOnce", MirrorOnce}});
}

void Texture::Describe(TypeBuilder<Texture>& type) {
  type.Base<Asset>().Mark(
      AssetFormat{.extension = ".png",
                  .load = [](const AssetFile& file) -> std::shared_ptr<Asset> { return FromEncoded(file.bytes); },
                  .open = [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return FromFile(file); }});
}

Texture::Texture(Image image) { SetImage(std::move(image)); }

Image Texture::Packed::Decode() const {
  // A path takes precedence over `bytes`, which `FromFile` leaves empty.
  if (file.empty()) return Image::Decode(bytes);
  const std::optional<std::string> read = TryReadFile(file);
  if (!read) throw IoError(fmt::format("The picture {} can no longer be read.", file.string()));
  return Image::Decode(*read);
}

std::shared_ptr<Texture> Texture::FromEncoded(std::string bytes) {
  // Both looks at the bytes must come before they are moved into the `Packed` below.
  const PixelSize size = Image::Measure(bytes);
  const bool opaque = Image::IsOpaqueByFormat(bytes);
  return FromPacked(size, {.bytes = std::move(bytes), .opaque = opaque});
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = TryReadFile(file);
  return bytes ? FromPacked(Image::Measure(*bytes), {.file = file, .opaque = Image::IsOpaqueByFormat(*bytes)})
               : nullptr;
}

std::shared_ptr<Texture> Texture::FromPacked(PixelSize size, Packed packed) {
  auto texture = std::make_shared<Texture>(Image());
  texture->size = size;
  texture->mipmaps = true;
  texture->encoded = std::make_shared<const Packed>(std::move(packed));
  // `KeepPacked` outranks every deferral. When scopes of both kinds of deferral are alive, the
  // first in the array, `TheBoard`, gets the texture, so only `UnpackDeferred(TheBoard)` starts
  // it.
  const auto deferral = std::ranges::find_if(deferrals, [](int count) { return count > 0; });
  if (keptPacked > 0) {
    // Unpacked when first drawn.
  } else if (deferral != deferrals.end()) {
    deferred[deferral - deferrals.begin()].push_back(texture);
  } else {
    texture->UnpackAhead();
  }
  return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const auto white = std::make_shared<Texture>();
  return white;
}

void Texture::SetDecodesAhead(Readying ready) { readiesAhead = ready; }

Texture::DeferUnpacking::DeferUnpacking(Until until) : PackingScope(deferrals.at(static_cast<size_t>(until))) {}

Texture::KeepPacked::KeepPacked() : PackingScope(keptPacked) {}

void Texture::UnpackDeferred(Until until) {
  // The exchange empties the list before the loop, so a second call does not start the same
  // entries again. Textures that died while waiting fail to lock and are passed over.
  for (const std::weak_ptr<Texture>& waiting : std::exchange(deferred.at(static_cast<size_t>(until)), {})) {
    if (const std::shared_ptr<Texture> texture = waiting.lock()) texture->UnpackAhead();
  }
}

void Texture::UnpackAhead() {
  // Read once into a local, because the main thread may set it to null between the check and the
  // use.
  const Readying ready = readiesAhead;
  if (!ready || !encoded || decoding.valid() || taken || damaged) return;
  // The job shares the compressed data and does not refer to the texture, which may therefore be
  // destroyed while a worker still unpacks it.
  decoding = Unpackers().Start([packed = encoded, ready] { return ready(packed->Decode()); });
  sinceUnpackedAhead.Reset();
  const std::scoped_lock lock(unpackedAheadLock);
  unpackedAhead.push_back(weak_from_this());
}

std::vector<std::shared_ptr<Texture>> Texture::UnpackedAndUntakenFor(double seconds) {
  std::vector<std::shared_ptr<Texture>> found;
  const std::scoped_lock lock(unpackedAheadLock);
  std::erase_if(unpackedAhead, [&](const std::weak_ptr<Object>& entry) {
    const auto texture = std::static_pointer_cast<Texture>(entry.lock());
    // Taken or let go since, it has no future left, so its entry is dropped without being
    // reported.
    if (!texture || !texture->decoding.valid()) return true;
    // Too recent or still being unpacked, it stays listed for a later call.
    if (!texture->sinceUnpackedAhead.AtLeast(seconds) || !texture->LevelsAreReady()) return false;
    // Unpacked again before the last one was looked at, it is listed twice.
    if (std::ranges::find(found, texture) == found.end()) found.push_back(texture);
    return true;
  });
  return found;
}

bool Texture::LoadImage(std::string_view bytes) {
  Image decoded;
  try {
    // Decoded into a local first, so that a bad file leaves the present picture and size alone.
    decoded = Image::Decode(bytes);
  } catch (const FormatError&) {
    return false;
  }
  // This has to come before the compressed copy is stored, since `SetImage` clears both `encoded`
  // and `unpacked`. It also sets `size`, which stays right when `image` is emptied below.
  SetImage(std::move(decoded));
  auto packed =
      std::make_shared<const Packed>(Packed{.bytes = std::string(bytes), .opaque = Image::IsOpaqueByFormat(bytes)});
  if (!readiesAhead) {
    unpacked = std::move(packed);
    return true;
  }
  // A window unpacks it again in the frame that first draws it, as a picture kept packed: a portrait that nothing
  // shows yet, as a friend's beyond the map's window, keeps no picture meanwhile.
  image = Image();
  encoded = std::move(packed);
  return true;
}

void Texture::SetImage(Image newImage) {
  image = std::move(newImage);
  size = image.Size();
  encoded.reset();
  unpacked.reset();
  decoding = {};
  changedRows = {0, size.height};
  opaque.reset();
}

void Texture::Paste(const Image& part, int x, int y) {
  // Turns a compressed picture into plain pixels first. `SetImage` drops `encoded`, which would
  // otherwise go on standing in for `image` and hide the pasted part.
  if (encoded) SetImage(ToImage());
  image.Paste(part, x, y);
  MarkChanged({y, y + part.Height()});
}

Image Texture::ToImage() const { return encoded ? Unpack() : image; }

// Once the file is known to be damaged, it is not decoded again: the caller gets an empty picture
// of the same size, so the layout holds.
Image Texture::Unpack() const {
  if (!damaged) {
    try {
      return encoded->Decode();
    } catch (const FormatError& error) {
      return Damaged(error.what());
    }
  }
  return Image(size);
}

Image Texture::Damaged(std::string_view why) const {
  // The flag is set and tested in one step, so later failures of the same texture stay silent. It
  // is mutable because damage first shows in const reads such as `ToImage`.
  if (!std::exchange(damaged, true)) {
    if (whenDamaged) {
      whenDamaged(why);
    } else {
      ReportWarning(
          fmt::format("A picture of {} by {} pixels is damaged and shows nothing: {}", size.width, size.height, why));
    }
  }
  return Image(size);
}

bool Texture::IsOpaque() const {
  // Plain colours and gradients are small; looking at a big picture every time it changes would cost more than it
  // saves.
  constexpr int kLargestLookedAt = 4096;
  if (encoded) return encoded->opaque && !damaged;
  // The answer is kept until the picture changes. 64 by 64 is 4096 pixels and is looked at; 65 by
  // 64 is 4160 and counts as see-through. A subclass that keeps its contents elsewhere leaves
  // `image` empty, and so counts as see-through too.
  if (!opaque) {
    const int pixels = image.Width() * image.Height();
    opaque = pixels > 0 && pixels <= kLargestLookedAt && image.Size() == size &&
             std::all_of(image.Data(), image.Data() + pixels, [](Color32 pixel) { return pixel.a == 255; });
  }
  return *opaque;
}

Image Texture::TakeImage(Rows rows) {
  // A compressed picture comes back whole, whatever rows were asked for.
  if (encoded) return ToImage();
  if (unpacked && rows.first == 0 && rows.end == size.height) {
    // The graphics device has it whole now, and the compressed picture gives it again to whatever asks later.
    encoded = std::exchange(unpacked, nullptr);
    taken = true;
    return std::exchange(image, Image());
  }
  // A copy, so `image` stays. With a width of 10, rows 2 to 5 are 30 pixels, starting at pixel 20;
  // `end` is not included.
  Image part({size.width, rows.end - rows.first});
  std::copy_n(image.Data() + rows.first * size.width, part.Height() * size.width, part.Data());
  return part;
}

bool Texture::LevelsAreReady() const {
  // Without a future there is no worker to wait for, which counts as ready. The wait of zero
  // seconds only polls.
  return !decoding.valid() || decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Texture::Levels Texture::TakeLevels(Readying ready) {
  taken = true;
  smallerOnCard = false;
  if (decoding.valid()) {
    try {
      // Waits for the worker if it is not done, and rethrows here what it threw. It also leaves
      // `decoding` invalid, which is how `UnpackedAndUntakenFor` knows that the picture was taken.
      return decoding.get();
    } catch (const FormatError& error) {
      return ready(Damaged(error.what()));
    }
  }
  return ready(ToImage());
}

void Texture::Reshape(PixelSize newSize) {
  // The base's pixels and compressed data go, so that nothing stale stands in for what the
  // subclass holds. `size` is all that the base still knows of the picture.
  image = Image();
  encoded.reset();
  unpacked.reset();
  decoding = {};
  size = newSize;
  changedRows = {0, size.height};
  opaque.reset();
}

void Texture::MarkChanged(Rows rows) {
  opaque.reset();
  // The compressed bytes no longer match the pixels, so `TakeImage` must not swap them in.
  unpacked.reset();
  if (changedRows.first < changedRows.end) {
    // One range covers both changes: rows 2 to 5 and then 8 to 10 become 2 to 10, and the
    // untouched rows between are sent as well. An empty range is simply replaced.
    rows = {std::min(rows.first, changedRows.first), std::max(rows.end, changedRows.end)};
  }
  changedRows = rows;
}

std::shared_ptr<TextureLoad> TextureLoad::Start(std::filesystem::path file) {
  // A missing file and a damaged one both end as an empty optional. The future comes from
  // `std::async`, so destroying a load that was not taken waits for its thread.
  return std::make_shared<TextureLoad>(
      std::async(std::launch::async, [file = std::move(file)]() -> std::optional<Image> {
        const std::optional<std::string> bytes = TryReadFile(file);
        if (!bytes) return std::nullopt;
        try {
          return Image::Decode(*bytes);
        } catch (const FormatError&) {
          return std::nullopt;
        }
      }));
}

bool TextureLoad::IsDone() const {
  // After `Take` the future is invalid, and the load still counts as done.
  if (!image.valid()) return true;
  if (waitsForWorkers) image.wait();
  return image.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<Texture> TextureLoad::Take() {
  if (!image.valid()) return nullptr;
  std::optional<Image> loaded = image.get();
  return loaded ? std::make_shared<Texture>(*std::move(loaded)) : nullptr;
}

AlphaTexture::AlphaTexture(PixelSize size) : Texture(size), alpha(static_cast<size_t>(size.width) * size.height) {
  // The base's constructor for a size marks nothing as changed, so the zeroed alphas are announced
  // here.
  MarkChanged({0, size.height});
}

void AlphaTexture::SetImage(Image image) {
  // `alpha` holds exactly width times height bytes. Whatever resizes it must also call `Reshape`,
  // because `Width()` is the stride for every row.
  alpha.resize(static_cast<size_t>(image.Width()) * image.Height());
  std::transform(image.Data(), image.Data() + alpha.size(), alpha.begin(), [](Color32 pixel) { return pixel.a; });
  Reshape(image.Size());
}

void AlphaTexture::Paste(const Image& part, int x, int y) {
  // An empty part is accepted at any position, as this comes before the bounds check. The check
  // itself throws before anything is written.
  if (part.Width() == 0 || part.Height() == 0) return;
  if (x < 0 || y < 0 || x + part.Width() > Width() || y + part.Height() > Height()) {
    throw IndexError(fmt::format("A part of {} by {} at ({}, {}) is outside a texture of {} by {}.", part.Width(),
                                 part.Height(), x, y, Width(), Height()));
  }
  for (int row = 0; row < part.Height(); ++row) {
    const Color32* from = part.Data() + static_cast<size_t>(row) * part.Width();
    // The two strides differ. For a part 3 wide at (2, 1) in a texture 8 wide, its row 1 is read
    // from offset 3 and written to (1 + 1) * 8 + 2 = 18.
    uint8_t* to = alpha.data() + static_cast<size_t>(y + row) * Width() + x;
    std::transform(from, from + part.Width(), to, [](Color32 pixel) { return pixel.a; });
  }
  MarkChanged({y, y + part.Height()});
}

void AlphaTexture::Resize(PixelSize newSize) {
  std::vector<uint8_t> resized(static_cast<size_t>(newSize.width) * newSize.height);
  const int width = std::min(Width(), newSize.width);
  for (int row = 0; row < std::min(Height(), newSize.height); ++row) {
    // `Width()` is still the old stride here, so `Reshape` has to come last. From 4 by 4 to 6 by
    // 2, two rows of 4 alphas are copied and the two new columns stay 0.
    std::copy_n(alpha.data() + static_cast<size_t>(row) * Width(), width,
                resized.data() + static_cast<size_t>(row) * newSize.width);
  }
  alpha = std::move(resized);
  Reshape(newSize);
}

void AlphaTexture::Clear() {
  std::ranges::fill(alpha, uint8_t{0});
  MarkChanged({0, Height()});
}

Image AlphaTexture::ToImage() const { return WhiteRows({0, Height()}); }

// Unlike the base, it never gives its pixels away, so `alpha` remains the one copy in memory.
Image AlphaTexture::TakeImage(Rows rows) { return WhiteRows(rows); }

Image AlphaTexture::WhiteRows(Rows rows) const {
  const std::span<const uint8_t> alphas = AlphaRows(rows);
  Image image({Width(), rows.end - rows.first});
  std::ranges::transform(alphas, image.Data(), [](uint8_t a) { return Color32{255, 255, 255, a}; });
  return image;
}

std::span<const uint8_t> AlphaTexture::AlphaRows(Rows rows) const {
  // A view into `alpha`, not a copy: `SetImage` and `Resize` may invalidate it. The rows must lie
  // within the texture, as `subspan` does not check them.
  return std::span(alpha).subspan(static_cast<size_t>(rows.first) * Width(),
                                  static_cast<size_t>(rows.end - rows.first) * Width());
}

RenderTexture::RenderTexture(PixelSize size) : Texture(size), drawing(std::make_unique<DrawList>()) { Redraw(); }

// Defined here, where `DrawList` is complete, as the `unique_ptr` needs for deleting it; the
// header only declares it.
RenderTexture::~RenderTexture() = default;

DrawList& RenderTexture::Redraw() {
  // The whole height is marked, since a new drawing may touch any row. The caller then fills the
  // returned list, which belongs to the texture.
  MarkChanged({0, Height()});
  drawing->Reset(Size());
  return *drawing;
}

}  // namespace tobrin::engine
