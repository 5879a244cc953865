/*
 * Does the game's file and folder work through Linux system calls, the standard library and the
 * base file helpers. Failed system calls go through Fail and standard library errors through
 * Attempt, and both end as an IoError. The listing methods share List, which filters, formats and
 * sorts, and the two time methods share Times and ToUtc. No state is kept between calls.
 */
#include "core/files/file_system.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/system/application.h"

namespace tobrin::core {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The default argument reads errno when Fail is called, so the call must come straight after the
// one that failed.
[[noreturn]] void Fail(std::string_view action, const fs::path& path, int error = errno) {
  throw IoError(fmt::format("Cannot {} {}: {}", action, path.string(), std::generic_category().message(error)));
}

// Runs standard library calls, and gives their failure the game's form.
auto Attempt(std::string_view action, const fs::path& path, const auto& calls) {
  // Other exceptions, such as the ArgumentError of GetPathForMode, pass through unchanged.
  try {
    return calls();
  } catch (const fs::filesystem_error& error) {
    Fail(action, path, error.code().value());
  }
}

// UTF-16 or UTF-32, by the width of a unit.
std::string DecodeUnits(std::string_view bytes, size_t width, bool bigEndian) {
  std::u32string codePoints;
  // Bytes at the end that do not fill a unit are dropped.
  for (; bytes.size() >= width; bytes.remove_prefix(width)) {
    char32_t unit = 0;
    // Builds the unit from its highest byte down, so little-endian input is read backwards: 41 00
    // gives 0x0041, "A".
    for (size_t i = 0; i < width; ++i) unit = unit << 8 | static_cast<uint8_t>(bytes[bigEndian ? i : width - 1 - i]);
    // Joins a low surrogate to the high one before it: D83D and DE00 give 0x10000 + (0x3D << 10 |
    // 0x200) = 0x1F600.
    if (unit >> 10 == 0xDC00 >> 10 && !codePoints.empty() && codePoints.back() >> 10 == 0xD800 >> 10) {
      codePoints.back() = 0x10000 + ((codePoints.back() & 0x3FF) << 10 | (unit & 0x3FF));
    } else {
      codePoints += unit;
    }
  }
  return ToUtf8(codePoints);
}

std::string GetPathForMode(const fs::path& entry, PathMode mode) {
  // Made absolute and normalized so that the content folder can be found in it as plain text.
  const std::string fullPath = fs::absolute(entry).lexically_normal();
  switch (mode) {
    case PathMode::NameOnly: return entry.filename();
    case PathMode::FullPath: return fullPath;
    case PathMode::EnginePath: return Replace(Replace(fullPath, "\\", "/"), Resources::Folder().string(), "Assets");
  }
  throw ArgumentError(fmt::format("PathMode {} is not supported", static_cast<int>(mode)));
}

template <class Iterator>
std::vector<std::string> List(const fs::path& folder, std::string_view pattern, PathMode mode, bool directories) {
  // fnmatch takes "[" as the start of a set, so each becomes "[[]", a set of just that character.
  // FNM_NOESCAPE likewise makes a backslash ordinary.
  const std::string glob = Replace(pattern, "[", "[[]");
  std::vector<std::string> entries;
  Attempt("list", folder, [&] {
    for (const fs::directory_entry& entry : Iterator(folder)) {
      const bool matches = fnmatch(glob.c_str(), entry.path().filename().c_str(), FNM_NOESCAPE) == 0;
      // Whatever is not a directory counts as a file here.
      if (matches && entry.is_directory() == directories) entries.push_back(GetPathForMode(entry, mode));
    }
  });
  // Directory iterators promise no order, so sorting makes the result repeatable.
  std::ranges::sort(entries);
  return entries;
}

struct statx Times(const fs::path& path) {
  struct statx times{};
  // A missing birth time does not make statx fail; it shows only in stx_mask, which
  // FileCreationTimeUtc checks.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &times) != 0) Fail("read", path);
  return times;
}

DateTime ToUtc(statx_timestamp time) {
  // The fraction is added separately, in units of 100 nanoseconds, because a double near 1.7
  // billion seconds has steps of about 240 nanoseconds.
  return DateTime::FromUnixSeconds(static_cast<double>(time.tv_sec)) + TimeSpan{time.tv_nsec / 100};
}

}  // namespace

std::unique_ptr<std::istream> FileSystem::OpenRead(const Path& path) {
  return CreateFileStream(path, FileMode::Open, FileAccess::Read);
}

// Opens the file twice: first with the system call, which applies the mode, then as a stream.
// kFlagsOfMode is indexed by FileMode and must keep the order of that enum.
std::unique_ptr<std::iostream> FileSystem::CreateFileStream(const Path& path, FileMode mode, FileAccess access) {
  // A standard stream cannot say when to create or to empty a file, so that is settled first.
  static constexpr int kFlagsOfMode[] = {O_CREAT | O_EXCL, O_CREAT | O_TRUNC, 0, O_CREAT, O_TRUNC, O_CREAT};
  const bool writes = access != FileAccess::Read;
  // The refused modes create, empty or extend a file. OpenOrCreate may still create an empty one
  // for reading.
  if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate) {
    throw ArgumentError("That file mode needs write access.");
  }
  const int file =
      open(path.c_str(), O_CLOEXEC | (writes ? O_WRONLY : O_RDONLY) | kFlagsOfMode[static_cast<int>(mode)], 0666);
  if (file < 0) Fail("open", path);
  close(file);

  // `in` is set even for writing, because `out` alone would empty the file.
  std::ios::openmode flags = std::ios::binary | std::ios::in;
  if (writes) flags |= mode == FileMode::Append ? std::ios::app : std::ios::out;
  auto stream = std::make_unique<std::fstream>(path, flags);
  if (!*stream) Fail("open", path);
  return stream;
}

std::string FileSystem::ReadAllText(const Path& path) {
  std::string bytes = ReadFile(path);
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  // The UTF-32 marks must come first, since FF FE 00 00 also begins with the UTF-16 mark FF FE.
  // The length of a mark is also the width of a unit, and a final FF means big-endian. The `sv`
  // suffix keeps the zero bytes, where a C string would end.
  for (const std::string_view mark : {"\xFF\xFE\0\0"sv, "\0\0\xFE\xFF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv}) {
    if (bytes.starts_with(mark)) return DecodeUnits(bytes.substr(mark.size()), mark.size(), mark.ends_with('\xFF'));
  }
  return bytes;
}

std::string FileSystem::ReadAllBytes(const Path& path) { return ReadFile(path); }
std::optional<std::string> FileSystem::ReadAllBytesNoThrow(const Path& path) { return TryReadFile(path); }
// Adds no byte-order mark, and ReadAllText takes a file without one as it stands.
void FileSystem::WriteAllText(const Path& path, std::string_view contents) { WriteAllBytes(path, contents); }
void FileSystem::WriteAllBytes(const Path& path, std::string_view bytes) { WriteFile(path, bytes); }

// An error, such as a folder that may not be searched, counts as false; FileExists does the same.
bool FileSystem::DirectoryExists(const Path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// A folder that already exists is no failure.
void FileSystem::CreateDirectory(const Path& path) {
  Attempt("create", path, [&] { fs::create_directories(path); });
}

bool FileSystem::FileExists(const Path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

void FileSystem::DeleteFile(const Path& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) Fail("delete", path);
}

void FileSystem::DeleteFileNoThrow(const Path& path) { unlink(path.c_str()); }

void FileSystem::DeleteDirectory(const Path& path, bool recursive) {
  // The standard calls accept a missing path and would also remove a plain file, so both cases are
  // refused here. Without `recursive`, a folder that is not empty fails.
  if (!DirectoryExists(path)) Fail("delete", path, ENOENT);
  Attempt("delete", path, [&] { recursive ? fs::remove_all(path) : fs::remove(path); });
}

fs::path FileSystem::PersistentDataPath() { return Application::DataFolder(); }

std::vector<std::string> FileSystem::EnumerateFiles(const Path& path, std::string_view pattern, PathMode pathMode,
                                                    SearchOption searchOption) {
  // The pattern is matched against the last part of each path, so it cannot select by subfolder.
  if (searchOption == SearchOption::AllDirectories) {
    return List<fs::recursive_directory_iterator>(path, pattern, pathMode, /*directories=*/false);
  }
  return List<fs::directory_iterator>(path, pattern, pathMode, /*directories=*/false);
}

std::vector<std::string> FileSystem::EnumerateDirectories(const Path& path, std::string_view pattern,
                                                          PathMode pathMode) {
  return List<fs::directory_iterator>(path, pattern, pathMode, /*directories=*/true);
}

DateTime FileSystem::FileCreationTimeUtc(const Path& path) {
  // Where the last write stands in for the creation, the result moves when the file is rewritten.
  const struct statx times = Times(path);
  return ToUtc(times.stx_mask & STATX_BTIME ? times.stx_btime : times.stx_mtime);  // not every disk keeps it
}

DateTime FileSystem::GetLastWriteTime(const Path& path) { return ToUtc(Times(path).stx_mtime).ToLocalTime(); }

}  // namespace tobrin::core
