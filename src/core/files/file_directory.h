#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/namespaces.h"

// A folder and the files in it as objects, for a module that should see no more of the disk. Neither needs to exist,
// and failures throw IoError.
namespace tobrin::core {

class IFile;

class IFileDirectory {
 public:
  virtual ~IFileDirectory() = default;
  virtual const std::filesystem::path& Path() const = 0;
  // A rooted name replaces the folder.
  virtual std::filesystem::path GetPath(std::string_view name) const = 0;
  virtual void Ensure() = 0;
  // With everything in it.
  virtual void Delete() = 0;
  virtual std::shared_ptr<IFileDirectory> GetSubDirectory(std::string_view name) const = 0;
  virtual std::shared_ptr<IFile> GetFile(std::string_view name) const = 0;
  virtual std::vector<std::shared_ptr<IFile>> IterateFiles(std::string_view searchPattern) const = 0;
};

class IFile {
 public:
  virtual ~IFile() = default;
  virtual const std::string& Name() const = 0;
  virtual IFileDirectory& Directory() const = 0;
  virtual std::string ReadAllBytes() const = 0;
  virtual void WriteAllBytes(std::string_view bytes) = 0;
  // Fails when the name is taken. This object keeps the old name.
  virtual std::shared_ptr<IFile> Rename(std::string_view newName) = 0;
  virtual void Delete() = 0;
  virtual bool Exists() const = 0;
};

class FileDirectory : public IFileDirectory {
 public:
  // Throws ArgumentError for an empty path.
  explicit FileDirectory(std::filesystem::path path);

  const std::filesystem::path& Path() const override { return path; }
  std::filesystem::path GetPath(std::string_view name) const override { return path / name; }
  void Ensure() override;
  void Delete() override;
  std::shared_ptr<IFileDirectory> GetSubDirectory(std::string_view name) const override;
  std::shared_ptr<IFile> GetFile(std::string_view name) const override;
  std::vector<std::shared_ptr<IFile>> IterateFiles(std::string_view searchPattern) const override;

 private:
  std::filesystem::path path;
};

class FileWrapper : public IFile {
 public:
  FileWrapper(std::string_view name, std::shared_ptr<IFileDirectory> directory);

  const std::string& Name() const override { return name; }
  IFileDirectory& Directory() const override { return *directory; }
  std::string ReadAllBytes() const override;
  void WriteAllBytes(std::string_view bytes) override;
  std::shared_ptr<IFile> Rename(std::string_view newName) override;
  void Delete() override;
  bool Exists() const override;

 private:
  std::filesystem::path FullPath() const { return directory->GetPath(name); }

  std::string name;
  std::shared_ptr<IFileDirectory> directory;
};

}  // namespace tobrin::core
