/*
 * Keeps event records in files named by their creation time, held in one list from oldest to
 * newest. Writes pass through CheckPools, which opens a new file when the newest is locked or over
 * its size and drops the oldest beyond the limit. A reader locks the oldest unlocked file, reads
 * it over several frames, and then has it removed or unlocked. Records carry no length, so their
 * ends are found by scanning for commas outside strings and brackets, which is how a tail cut off
 * mid-record is found and trimmed.
 */
#include "analytics/events/events_store.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace tobrin::analytics {
namespace {

namespace fs = std::filesystem;

// Windows file times count from 1601, 50 years and 12 leap days before the Unix epoch.
constexpr int64_t kFileTimeEpochTicks = 504911232000000000;

// The inverse of FileNameFor. A name that gives no number, or a negative one, counts as 0, so its
// file sorts before the properly named ones.
DateTime FromFileName(const std::string& name) {
  const std::optional<int64_t> fileTime = TryParseLong(name.substr(0, name.rfind('.')));
  return DateTime(kFileTimeEpochTicks + (fileTime && *fileTime >= 0 ? *fileTime : 0), DateTimeKind::Utc);
}

[[noreturn]] void ThrowIo(const std::string& what, const fs::path& path) {
  throw IoError(fmt::format("Could not {} {}.", what, path.string()));
}

}  // namespace

// The members are initialised in the order of their declaration, and this relies on it: Filename()
// reads path and nameStart, so both must be set before creationTime.
EventsPool::EventsPool(fs::path filePath)
    : path(filePath.native()),
      nameStart(path.size() - filePath.filename().native().size()),
      creationTime(FromFileName(std::string(Filename()))) {
  std::error_code failure;
  if (fs::exists(filePath, failure)) return;
  std::ofstream created(filePath, std::ios::binary | std::ios::app);
  if (!created) ThrowIo("create", filePath);
}

int64_t EventsPool::Size() const {
  const fs::path filePath = FilePath();
  std::error_code failure;
  const auto size = fs::file_size(filePath, failure);
  if (failure) ThrowIo("measure", filePath);
  return static_cast<int64_t>(size);
}

void EventsPool::Add(std::string_view eventData) { Append(fmt::format("{},", eventData)); }

void EventsPool::Append(std::string_view text) {
  const fs::path filePath = FilePath();
  std::error_code failure;
  // Opening in append mode would create a missing file, so this check keeps a deleted pool from
  // coming back on disk.
  if (!fs::exists(filePath, failure)) ThrowIo("find", filePath);
  std::ofstream file(filePath, std::ios::binary | std::ios::app);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing first brings a failure of the buffered write into the stream's state before it is
  // tested.
  file.flush();
  if (!file) ThrowIo("write", filePath);
}

std::string EventsPool::ReadText() const {
  const fs::path filePath = FilePath();
  std::ifstream file(filePath, std::ios::binary);
  if (!file) ThrowIo("read", filePath);
  return {std::istreambuf_iterator<char>(file), {}};
}

Routine EventsPool::ReadTextAsync(std::shared_ptr<EventsReadResult> result) {
  const fs::path filePath = FilePath();
  std::ifstream file(filePath, std::ios::binary);
  if (!file) ThrowIo("read", filePath);
  std::string buffer;
  std::array<char, 1024> piece{};
  while (true) {
    file.read(piece.data(), piece.size());
    // A short last read fails the stream yet still delivers its bytes, so the count decides: 2500
    // bytes arrive as 1024, 1024 and 452, and the read after them gives 0.
    if (file.gcount() == 0) break;
    buffer.append(piece.data(), static_cast<size_t>(file.gcount()));
    co_yield kNextFrame;
  }
  if (file.bad()) ThrowIo("read", filePath);
  file.close();
  const size_t whole = EventsStore::WholeRecordsLength(buffer);
  if (whole < buffer.size()) {
    buffer.resize(whole);
    Repair();
  }
  // Set only at the end, so a read that throws leaves the result without data.
  result->Data = std::move(buffer);
}

void EventsPool::Repair() {
  const fs::path filePath = FilePath();
  const std::string text = ReadText();
  const size_t whole = EventsStore::WholeRecordsLength(text);
  if (whole == text.size()) return;
  std::error_code failure;
  fs::resize_file(filePath, whole, failure);
  if (failure) ThrowIo("repair", filePath);
}

void EventsPool::Delete() {
  const fs::path filePath = FilePath();
  std::error_code failure;
  // A file that is already gone is no error here, so deleting twice does not throw.
  fs::remove(filePath, failure);
  if (failure) ThrowIo("delete", filePath);
}

EventsStore::EventsStore(fs::path directory, int maxPools) : directory(std::move(directory)), maxPools(maxPools) {
  EnsureEventStoreDirectoryExists();
  std::error_code failure;
  for (const auto& entry : fs::directory_iterator(this->directory, failure)) {
    if (entry.is_regular_file(failure) && entry.path().extension() == FILE_EXTENSION) {
      pools.push_back(std::make_shared<EventsPool>(entry.path()));
    }
  }
  if (failure) ThrowIo("list", this->directory);
  // A directory lists its files in no set order, while the list's order has meaning: the front is
  // uploaded and dropped first, the back takes the writes.
  std::ranges::stable_sort(pools, {}, [](const auto& pool) { return pool->CreationTime(); });
  for (auto pool = pools.rbegin(); pool != pools.rend();) {
    if ((*pool)->IsEmpty()) {
      (*pool)->Delete();
      // A reverse iterator's base() lies one past its element, so next(pool).base() is the element
      // itself. Wrapping what erase returns then leads to the next older file.
      pool = decltype(pool)(pools.erase(std::next(pool).base()));
    } else {
      ++pool;
    }
  }
  // Only the newest file is written to again, so only it must end with a whole record.
  if (!pools.empty()) pools.back()->Repair();
}

void EventsStore::EnsureEventStoreDirectoryExists() const {
  std::error_code failure;
  fs::create_directories(directory, failure);
  if (failure) ThrowIo("create", directory);
}

std::shared_ptr<EventsPool> EventsStore::CurrentPool() const {
  // A locked newest file takes no more records: its reader removes the whole file after sending
  // what it read, and later additions would go with it.
  if (pools.empty() || pools.back()->IsLocked) return nullptr;
  return pools.back();
}

std::string EventsStore::FileNameFor(DateTime utc) {
  return fmt::format("{}{}", utc.ToUniversalTime().Ticks() - kFileTimeEpochTicks, FILE_EXTENSION);
}

// Two files of one clock tick get different names: the later one moves on by a tick.
std::shared_ptr<EventsPool> EventsStore::NewPool() {
  DateTime moment = DateTime::UtcNow();
  // This also covers a clock that was set back: with the newest file at tick 500 and the clock at
  // 300, the new one takes 501 and still sorts last after a reload.
  if (!pools.empty() && pools.back()->CreationTime() >= moment) moment = pools.back()->CreationTime() + TimeSpan{1};
  std::error_code failure;
  while (fs::exists(directory / FileNameFor(moment), failure)) moment += TimeSpan{1};
  return std::make_shared<EventsPool>(directory / FileNameFor(moment));
}

void EventsStore::CheckPools() {
  const std::shared_ptr<EventsPool> current = CurrentPool();
  // The size is tested before the write, so a file can end above the limit: one of 15990 bytes
  // still takes 2000 more, and the write after that opens a new file.
  if (!current || current->Size() > EventsPool::MAX_SIZE) pools.push_back(NewPool());
  if (std::ssize(pools) > maxPools) RemovePool(pools.front());
}

void EventsStore::AddEvent(std::string_view eventData) {
  CheckPools();
  pools.back()->Add(eventData);
}

void EventsStore::Append(std::string_view eventsData) {
  CheckPools();
  pools.back()->Append(eventsData);
}

std::shared_ptr<EventsPool> EventsStore::LockNextReadableEventsPool() {
  const auto unlocked = std::ranges::find_if(pools, [](const auto& pool) { return !pool->IsLocked; });
  if (unlocked == pools.end()) return nullptr;
  (*unlocked)->IsLocked = true;
  return *unlocked;
}

void EventsStore::RemovePool(const std::shared_ptr<EventsPool>& pool) {
  const std::shared_ptr<EventsPool> removed = pool;  // which may be an element of the list
  // The list lets go first, so when the delete throws, the file stays on disk but this store no
  // longer hands it out.
  std::erase(pools, removed);
  removed->Delete();
}

void EventsStore::Clear() {
  while (!pools.empty()) RemovePool(pools.back());
}

bool EventsStore::IsStorageException(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const IoError&) {
    return true;
  } catch (const fs::filesystem_error&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string EventsStore::ConvertToJsonList(std::string_view eventsData) {
  // JSON allows no comma before the closing bracket.
  if (HasTrailingComma(eventsData)) eventsData.remove_suffix(1);
  return fmt::format("[{}]", eventsData);
}

// Remembers the place after the last comma at depth 0. For {"a":1},{"b" that comma is at index 7,
// so the result is 8 and the cut-off second record is left out. Without such a comma it is 0.
size_t EventsStore::WholeRecordsLength(std::string_view eventsData) {
  size_t whole = 0;
  int depth = 0;
  bool inText = false;
  bool escaped = false;
  for (size_t at = 0; at < eventsData.size(); ++at) {
    const char letter = eventsData[at];
    if (inText) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (letter == '\\') {
        escaped = true;
      } else if (letter == '"') {
        inText = false;
      }
      continue;
    }
    if (letter == '"') {
      inText = true;
    } else if (letter == '{' || letter == '[') {
      ++depth;
    } else if (letter == '}' || letter == ']') {
      --depth;
    } else if (letter == ',' && depth == 0) {
      whole = at + 1;
    }
  }
  return whole;
}

}  // namespace tobrin::analytics
