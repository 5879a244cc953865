#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/object.h"
#include "base/routine.h"

// Logged events wait on disk until the collector has them: one folder per environment, records appended to the newest
// file, one whole file per upload.
namespace tobrin::analytics {

class EventsPool;

struct EventsReadResult {
  std::string Data;  // whole records only
  std::shared_ptr<EventsPool> Pool;
};

// One file of records, each the JSON text of a record followed by a comma.
class EventsPool : public Object {
 public:
  static constexpr int64_t MAX_SIZE = 16000;  // bytes, past which the file takes no more

  // Creates the file when there is none.
  explicit EventsPool(std::filesystem::path filePath);

  int64_t Size() const;
  bool IsEmpty() const { return Size() == 0; }
  // From the file name, which is a UTC file time.
  DateTime CreationTime() const { return creationTime; }
  std::string_view Filename() const { return std::string_view(path).substr(nameStart); }

  void Add(std::string_view eventData);
  void Append(std::string_view text);
  std::string ReadText() const;
  // 1 KB a frame, so that reading never stalls one. A record cut off by the end of a process is cut from the file too.
  Routine ReadTextAsync(std::shared_ptr<EventsReadResult> result);
  // Cuts off whatever follows the last whole record.
  void Repair();
  void Delete();

  bool IsLocked = false;

 private:
  std::filesystem::path FilePath() const { return path; }

  // A store keeps a pool for each file that waits, up to a thousand while the collector is out of reach, so the path
  // is kept as its text: a path with its parts takes four times the room.
  std::string path;
  size_t nameStart = 0;
  DateTime creationTime;
};

class EventsStore {
 public:
  static constexpr std::string_view FILE_EXTENSION = ".rawevents";

  // Creates the folder and loads its files, oldest first. Empty files are deleted.
  explicit EventsStore(std::filesystem::path directory, int maxPools = 1000);

  void AddEvent(std::string_view eventData);
  void Append(std::string_view eventsData);
  // The oldest unlocked file, now locked; null when there is none.
  std::shared_ptr<EventsPool> LockNextReadableEventsPool();
  void UnlockPool(EventsPool& pool) { pool.IsLocked = false; }
  void RemovePool(const std::shared_ptr<EventsPool>& pool);
  void Clear();
  void EnsureEventStoreDirectoryExists() const;
  const std::filesystem::path& GetPersistentPath() const { return directory; }
  const std::vector<std::shared_ptr<EventsPool>>& Pools() const { return pools; }

  // The failures that the disk gives, which a fresh store may get over.
  static bool IsStorageException(const std::exception_ptr& error);
  // "A,B," gives "[A,B]".
  static std::string ConvertToJsonList(std::string_view eventsData);
  static bool HasTrailingComma(std::string_view eventsData) { return eventsData.ends_with(','); }
  // How much of the text is whole records.
  static size_t WholeRecordsLength(std::string_view eventsData);
  // The name of a file made at that moment.
  static std::string FileNameFor(DateTime utc);

 private:
  std::shared_ptr<EventsPool> CurrentPool() const;
  void CheckPools();
  std::shared_ptr<EventsPool> NewPool();

  std::filesystem::path directory;
  int maxPools;
  std::vector<std::shared_ptr<EventsPool>> pools;
};

}  // namespace tobrin::analytics
