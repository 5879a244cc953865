/*
 * Builds a zip archive wholly in memory and returns its bytes. Entries follow the map's sorted
 * order and carry one fixed time, so neither the clock nor insertion order affects the result.
 */
#include "bake/zip_writer.h"

#include <memory>

#include <zip.h>

#include "base/error.h"

namespace tobrin::bake {
namespace {

constexpr time_t kFixedTime = 1'000'000'000;

void Require(bool sound) {
  if (!sound) throw IoError("the archive cannot be written");
}

}  // namespace

std::string Zip(const std::map<std::string, std::string>& files) {
  const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> memory(
      zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
  zip_t* archive = zip_open_from_source(memory.get(), ZIP_TRUNCATE, nullptr);
  Require(archive);
  // The opened archive owns the source and releases it on closing; this second reference keeps the
  // buffer for reading afterwards.
  zip_source_keep(memory.get());
  for (const auto& [name, bytes] : files) {
    // The bytes are not copied, so `files` must stay unchanged until the archive is closed.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    Require(index >= 0 && zip_file_set_mtime(archive, index, kFixedTime, 0) == 0);
  }
  // Closing writes the archive, so its size can be asked only after this.
  Require(zip_close(archive) == 0);

  zip_stat_t written;
  Require(zip_source_stat(memory.get(), &written) == 0 && zip_source_open(memory.get()) == 0);
  std::string bytes(written.size, '\0');
  Require(zip_source_read(memory.get(), bytes.data(), bytes.size()) == std::ssize(bytes));
  return bytes;
}

}  // namespace tobrin::bake
