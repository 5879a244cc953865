#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "cloud/api/user_settings.h"
#include "cloud/request/cloud_response.h"
#include "platform/storage/local_storage_object.h"

// What both synchronisations of the saved game share: one of them at a time, the user that the local tables belong
// to, and the write that was sent last, in case its answer never comes.
namespace tobrin::playerdata {

// The store's own exchange and the synchroniser never run at once: a run that finds the other going waits for it and
// then decides afresh, since the tables and the cached copy may have changed meanwhile.
class SaveGameSyncGuard {
 public:
  // Waits until the other run has ended, then holds the guard; `Release` from an exit handler.
  Routine Take() const;
  void Release() const { *busy = false; }

 private:
  std::shared_ptr<bool> busy = std::make_shared<bool>(false);
};

class IUserStore {
 public:
  virtual ~IUserStore() = default;
  virtual void SetAttachedUserId(std::string userId) = 0;
  virtual std::optional<std::string> GetAttachedUserId() const = 0;
};

// The signed preference ("UserSettings", "Store"): whose saved game the local tables are.
class UserStore final : public IUserStore {
 public:
  struct Data {
    static void Describe(TypeBuilder<Data>& type);
    std::optional<std::string> AttachedUserId;
  };

  explicit UserStore(std::shared_ptr<ILocalStorageObject<Data>> storage);
  void SetAttachedUserId(std::string userId) override;
  std::optional<std::string> GetAttachedUserId() const override { return data.AttachedUserId; }

 private:
  std::shared_ptr<ILocalStorageObject<Data>> storage;
  Data data;
};

// One write as it was sent. It stands outside `PendingWrites` so that it is complete, and so can be made empty to be
// read back, wherever its store is declared.
struct PendingWrite {
  static void Describe(TypeBuilder<PendingWrite>& type);
  int Version = 0;
  std::optional<std::string> UserId;
  std::optional<Hashtable> PrivateSettings;
  std::optional<Hashtable> PublicSettings;
  bool IsCreate = false;
};

// The tables of the last write and the version they build on, stored before the write goes out. An answer that the
// service sent but the game never read (a time-out, a kill) comes back as the record of a refused retry; when that
// record holds exactly what was sent it is the game's own write, not another device's, and must not be merged again.
class PendingWrites {
 public:
  using Write = PendingWrite;

  explicit PendingWrites(std::shared_ptr<ILocalStorageObject<Write>> storage);
  void Remember(Write write);
  void Forget();
  std::optional<Write> Pending() const { return pending; }
  // Whether the record is the pending write, applied.
  bool IsAppliedPendingWrite(const cloud::UserSettingsDTO& record) const;

 private:
  std::shared_ptr<ILocalStorageObject<Write>> storage;
  std::optional<Write> pending;
};

}  // namespace tobrin::playerdata
