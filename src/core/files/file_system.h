#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"

namespace tobrin::core {

// How a listed entry is reported. An engine path has "Assets" in place of the folder of the game's own content.
enum class PathMode { NameOnly, FullPath, EnginePath };
enum class SearchOption { TopDirectoryOnly, AllDirectories };
enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
enum class FileAccess { Read, Write, ReadWrite };

// Files and folders. Bytes are held in strings, and failures throw IoError.
class IFileSystem {
 public:
  using Path = std::filesystem::path;

  virtual ~IFileSystem() = default;

  virtual std::unique_ptr<std::istream> OpenRead(const Path& path) = 0;
  virtual std::unique_ptr<std::iostream> CreateFileStream(const Path& path, FileMode mode, FileAccess access) = 0;

  // As UTF-8, whichever byte-order mark the file begins with.
  virtual std::string ReadAllText(const Path& path) = 0;
  virtual std::string ReadAllBytes(const Path& path) = 0;
  virtual std::optional<std::string> ReadAllBytesNoThrow(const Path& path) = 0;
  // A crash leaves either the old file or the new one.
  virtual void WriteAllText(const Path& path, std::string_view contents) = 0;
  virtual void WriteAllBytes(const Path& path, std::string_view bytes) = 0;

  virtual bool DirectoryExists(const Path& path) = 0;
  // With its missing parents.
  virtual void CreateDirectory(const Path& path) = 0;
  virtual bool FileExists(const Path& path) = 0;
  // A file that is missing is no failure.
  virtual void DeleteFile(const Path& path) = 0;
  virtual void DeleteFileNoThrow(const Path& path) = 0;
  virtual void DeleteDirectory(const Path& path, bool recursive) = 0;

  virtual Path PersistentDataPath() = 0;

  // In the order of their paths. In a pattern "*" stands for any characters and "?" for one.
  virtual std::vector<std::string> EnumerateFiles(const Path& path, std::string_view pattern,
                                                  PathMode pathMode = PathMode::FullPath,
                                                  SearchOption searchOption = SearchOption::TopDirectoryOnly) = 0;
  virtual std::vector<std::string> EnumerateDirectories(const Path& path, std::string_view pattern,
                                                        PathMode pathMode = PathMode::FullPath) = 0;

  virtual DateTime FileCreationTimeUtc(const Path& path) = 0;
  // In local time.
  virtual DateTime GetLastWriteTime(const Path& path) = 0;
};

class FileSystem : public IFileSystem {
 public:
  std::unique_ptr<std::istream> OpenRead(const Path& path) override;
  std::unique_ptr<std::iostream> CreateFileStream(const Path& path, FileMode mode, FileAccess access) override;
  std::string ReadAllText(const Path& path) override;
  std::string ReadAllBytes(const Path& path) override;
  std::optional<std::string> ReadAllBytesNoThrow(const Path& path) override;
  void WriteAllText(const Path& path, std::string_view contents) override;
  void WriteAllBytes(const Path& path, std::string_view bytes) override;
  bool DirectoryExists(const Path& path) override;
  void CreateDirectory(const Path& path) override;
  bool FileExists(const Path& path) override;
  void DeleteFile(const Path& path) override;
  void DeleteFileNoThrow(const Path& path) override;
  void DeleteDirectory(const Path& path, bool recursive) override;
  Path PersistentDataPath() override;
  std::vector<std::string> EnumerateFiles(const Path& path, std::string_view pattern,
                                          PathMode pathMode = PathMode::FullPath,
                                          SearchOption searchOption = SearchOption::TopDirectoryOnly) override;
  std::vector<std::string> EnumerateDirectories(const Path& path, std::string_view pattern,
                                                PathMode pathMode = PathMode::FullPath) override;
  DateTime FileCreationTimeUtc(const Path& path) override;
  DateTime GetLastWriteTime(const Path& path) override;
};

}  // namespace tobrin::core
