/*
 * Keeps single texts in the player preferences, plain or signed, under one joined name. Changes
 * end with a Save call, which merely requests the write to disk.
 */
#include "platform/storage/local_storage_string.h"

#include "platform/storage/player_prefs.h"

namespace tobrin::platform {

// "Gates" and "State" give "GatesState", so two pairs that join to the same text share one entry.
PlayerPrefsUnsignedString::PlayerPrefsUnsignedString(std::string_view domainNamespace, std::string_view key)
    : key(std::string(domainNamespace).append(key)) {}

void PlayerPrefsUnsignedString::Save(std::string_view data) {
  QuorvelPlayerPrefs::SetString(key, std::string(data));
  QuorvelPlayerPrefs::Save();
}

std::string PlayerPrefsUnsignedString::Load() const { return QuorvelPlayerPrefs::GetString(key); }

bool PlayerPrefsUnsignedString::Exists() const { return QuorvelPlayerPrefs::HasKey(key); }

void PlayerPrefsUnsignedString::Delete() {
  QuorvelPlayerPrefs::DeleteKey(key);
  QuorvelPlayerPrefs::Save();
}

void PlayerPrefsSignedString::Save(std::string_view data) {
  QuorvelPlayerPrefs::SetSignedString(key, data);
  QuorvelPlayerPrefs::Save();
}

// Exists is inherited and does not check the signature, so it can be true while this returns an
// empty text.
std::string PlayerPrefsSignedString::Load() const { return QuorvelPlayerPrefs::GetSignedString(key); }

}  // namespace tobrin::platform
