/*
 * Holds the state that outlasts a single synchronisation step: the busy flag, the attached user
 * and the last write sent. The user and the write are kept in memory and saved at each change, so
 * they are there again after a restart.
 */
#include "playerdata/sync/save_game_sync.h"

#include "boot/fibers/fiber.h"
#include "core/collections/hashtable_difference.h"

namespace tobrin::playerdata {
namespace {

bool SameTable(const std::optional<Hashtable>& a, const std::optional<Hashtable>& b) {
  const Hashtable left = a.value_or(Hashtable());
  const Hashtable right = b.value_or(Hashtable());
  // Compared both ways, so the order of the arguments does not matter; a missing table equals an
  // empty one.
  return !HashtableDifference::AnyDifference(left, right) && !HashtableDifference::AnyDifference(right, left);
}

}  // namespace

// Nothing yields between seeing the flag clear and setting it, so two waiting fibers cannot both
// get through.
Routine SaveGameSyncGuard::Take() const {
  while (*busy) co_yield kNextFrame;
  *busy = true;
}

void UserStore::Data::Describe(TypeBuilder<Data>& type) { type.Json("attachedUserId", &Data::AttachedUserId); }

UserStore::UserStore(std::shared_ptr<ILocalStorageObject<Data>> storage)
    : storage(std::move(storage)), data(this->storage->Load()) {}

void UserStore::SetAttachedUserId(std::string userId) {
  data.AttachedUserId = std::move(userId);
  storage->Save(data);
}

void PendingWrite::Describe(TypeBuilder<PendingWrite>& type) {
  type.Json("version", &PendingWrite::Version)
      .Json("userId", &PendingWrite::UserId)
      .Json("privateSettings", &PendingWrite::PrivateSettings)
      .Json("publicSettings", &PendingWrite::PublicSettings)
      .Json("isCreate", &PendingWrite::IsCreate);
}

PendingWrites::PendingWrites(std::shared_ptr<ILocalStorageObject<Write>> storage) : storage(std::move(storage)) {
  if (this->storage->Exists()) {
    // A stored write without a user id is not taken up, so no record can match it.
    if (Write stored = this->storage->Load(); stored.UserId) pending = std::move(stored);
  }
}

void PendingWrites::Remember(Write write) {
  pending = std::move(write);
  storage->Save(*pending);
}

void PendingWrites::Forget() {
  if (!pending) return;
  pending.reset();
  storage->Delete();
}

bool PendingWrites::IsAppliedPendingWrite(const cloud::UserSettingsDTO& record) const {
  // A write built on version 4 comes back as version 5; at 6 another write has followed, so the
  // record is not taken as this one.
  return pending && record.Version == pending->Version + 1 && record.UserId == pending->UserId &&
         SameTable(record.PrivateSettings, pending->PrivateSettings) &&
         SameTable(record.PublicSettings, pending->PublicSettings);
}

}  // namespace tobrin::playerdata
