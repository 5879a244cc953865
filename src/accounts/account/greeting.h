#pragma once

#include <string>

// How the game's reminders and event texts address the player.
namespace tobrin::accounts {

// The signed-in player's first name, at most 20 characters, or a friendly nickname.
std::string GetUserNameForNotification();
// "Hi Ada. ", or nothing for a player who is not signed in.
std::string TryGetGreetingWithName();
std::string TryAddGreetingWithName(const std::string& message);

}  // namespace tobrin::accounts
