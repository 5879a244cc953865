/*
 * Implements folders and files as light objects that hold just a path, or a name and its folder.
 * Reads, writes and deletions go to a FileSystem made for the call, and nothing is cached, so each
 * call meets the disk as it is then.
 */
#include "core/files/file_directory.h"

#include <system_error>

#include <fmt/format.h>

#include "base/error.h"
#include "core/files/file_system.h"

namespace tobrin::core {

FileDirectory::FileDirectory(std::filesystem::path path) : path(std::move(path)) {
  // The parameter of the same name has been moved from, so the check must look at the member.
  if (this->path.empty()) throw ArgumentError("path cannot be null or empty");
}

void FileDirectory::Ensure() { FileSystem().CreateDirectory(path); }

void FileDirectory::Delete() {
  FileSystem files;
  // FileSystem::DeleteDirectory throws for a missing folder; here that counts as done.
  if (!files.DirectoryExists(path)) return;
  try {
    files.DeleteDirectory(path, true);
  } catch (const IoError&) {
    files.DeleteDirectory(path, true);  // a file may have been written into it meanwhile
  }
}

std::shared_ptr<IFileDirectory> FileDirectory::GetSubDirectory(std::string_view name) const {
  return std::make_shared<FileDirectory>(GetPath(name));
}

std::shared_ptr<IFile> FileDirectory::GetFile(std::string_view name) const {
  // The file gets a directory object of its own, so it does not depend on the lifetime of this
  // one.
  return std::make_shared<FileWrapper>(name, std::make_shared<FileDirectory>(path));
}

std::vector<std::shared_ptr<IFile>> FileDirectory::IterateFiles(std::string_view searchPattern) const {
  std::vector<std::shared_ptr<IFile>> files;
  // Asks for bare names because GetFile joins them to the folder again.
  for (const std::string& name : FileSystem().EnumerateFiles(path, searchPattern, PathMode::NameOnly)) {
    files.push_back(GetFile(name));
  }
  return files;
}

FileWrapper::FileWrapper(std::string_view name, std::shared_ptr<IFileDirectory> directory)
    : name(name), directory(std::move(directory)) {}

std::string FileWrapper::ReadAllBytes() const { return FileSystem().ReadAllBytes(FullPath()); }
void FileWrapper::WriteAllBytes(std::string_view bytes) { FileSystem().WriteAllBytes(FullPath(), bytes); }

std::shared_ptr<IFile> FileWrapper::Rename(std::string_view newName) {
  const std::filesystem::path target = directory->GetPath(newName);
  std::error_code error;
  // A POSIX rename would silently replace an existing file, so a taken name is made an error
  // first. The check, the rename and the throw share one error code, and the first failure skips
  // the rename.
  if (std::filesystem::exists(target, error)) error = std::make_error_code(std::errc::file_exists);
  if (!error) std::filesystem::rename(FullPath(), target, error);
  if (error) throw IoError(fmt::format("Cannot rename {} to {}: {}", FullPath().string(), newName, error.message()));
  return std::make_shared<FileWrapper>(newName, directory);
}

void FileWrapper::Delete() { FileSystem().DeleteFile(FullPath()); }
bool FileWrapper::Exists() const { return FileSystem().FileExists(FullPath()); }

}  // namespace tobrin::core
