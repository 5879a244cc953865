#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tobrin::events {

// The hours left that a reminder names, with their fraction.
double HoursOf(std::chrono::seconds timeSpan);

// A feature map's reminder from its translated text, in which {0} is the player's name as the notification manager
// gives it, {1} the hours left and {2} the gift.
std::string FeatureReminderText(std::string_view translated, std::chrono::seconds timeLeft);

}  // namespace tobrin::events
