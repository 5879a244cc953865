#include "base/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

#include "base/player_text.h"

namespace tobrin::base {
namespace {

using OpenFile = std::unique_ptr<std::FILE, decltype([](std::FILE* file) { std::fclose(file); })>;

enum class Access { Read, Write };

// What the system said of the last read or write of the file.
WithPlayerText<IoError> LastError(Access access, const std::filesystem::path& path) {
  const std::string reason = std::generic_category().message(errno);
  const bool reading = access == Access::Read;
  return {fmt::format("Cannot {} {}: {}", reading ? "read" : "write", path.string(), reason),
          {{reading ? PlayerTextSource("{0} cannot be read: {1}.") : PlayerTextSource("{0} cannot be written: {1}."),
            {path.string(), reason}}}};
}

bool TryWrite(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  const OpenFile file(std::fopen(path.c_str(), "wbe"));
  if (!file) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file.get()) != 1) return false;
  if (std::fflush(file.get()) != 0) return false;
  return durability == Durability::SurvivesCrash || fsync(fileno(file.get())) == 0;
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  if (auto bytes = TryReadFile(path)) return std::move(*bytes);
  throw LastError(Access::Read, path);
}

std::optional<std::string> TryReadFile(const std::filesystem::path& path) {
  const OpenFile file(std::fopen(path.c_str(), "rbe"));
  if (!file) return std::nullopt;
  std::string bytes;
  std::array<char, 1 << 15> chunk;
  while (const size_t count = std::fread(chunk.data(), 1, chunk.size(), file.get())) bytes.append(chunk.data(), count);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  std::error_code ignored;  // a folder that could not be made shows when the file is opened
  std::filesystem::create_directories(path.parent_path(), ignored);

  // Named after the thread, so that two writers of one file cannot mix their bytes.
  const std::string temporary = fmt::format("{}.{}.tmp", path.string(), gettid());
  if (TryWrite(temporary, bytes, durability) && std::rename(temporary.c_str(), path.c_str()) == 0) return;
  const auto error = LastError(Access::Write, path);
  std::filesystem::remove(temporary, ignored);
  throw error;
}

std::filesystem::path UnusedDamagedName(const std::filesystem::path& file,
                                        std::initializer_list<std::string_view> companions) {
  std::error_code ignored;
  for (int number = 1;; ++number) {
    auto name =
        std::filesystem::path(file).replace_extension(fmt::format("damaged-{}{}", number, file.extension().string()));
    const auto taken = [&](std::string_view suffix) {
      return std::filesystem::exists(name.string() + std::string(suffix), ignored);
    };
    if (!taken("") && std::ranges::none_of(companions, taken)) return name;
  }
}

std::filesystem::path MoveDamagedAside(const std::filesystem::path& file,
                                       std::initializer_list<std::string_view> companions, std::error_code& error) {
  const std::filesystem::path aside = UnusedDamagedName(file, companions);
  const auto move = [&](std::string_view suffix) {
    std::filesystem::rename(file.string() + std::string(suffix), aside.string() + std::string(suffix), error);
    if (error == std::errc::no_such_file_or_directory) error.clear();
    return !error;
  };
  if (std::ranges::all_of(companions, move)) move("");
  return aside;
}

}  // namespace tobrin::base
