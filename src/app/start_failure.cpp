#include "app/start_failure.h"

#include "base/player_text.h"
#include "base/text.h"
#include "views/localization/l.h"
#include "views/localization/localization_system.h"

namespace tobrin::app {
namespace {

// Japanese and Chinese write their sentences one after another, with no space between them.
bool EndsWithFullStopOfItsOwn(std::string_view text) {
  while (text.ends_with('\r')) text.remove_suffix(1);
  return text.ends_with("。");
}

}  // namespace

std::string StartFailureMessage(const std::exception& error) {
  std::shared_ptr<views::ILocalizationRuntime> language;
  try {
    language = views::LoadSystemLanguage();
  } catch (const std::exception&) {
    // Without its translations the game says it in English.
  }
  const auto say = [&](std::string_view english) {
    return language ? language->Get(english, "") : std::string(english);
  };

  std::string message = say(views::L::Source("The game could not start.")) + "\n\n";
  const PlayerText text = PlayerTextOf(error);
  if (text.empty()) return message + error.what();
  std::string told;
  for (const PlayerSentence& sentence : text) {
    if (!told.empty() && !EndsWithFullStopOfItsOwn(told)) told += ' ';
    const std::vector<FormatArgument> details(sentence.details.begin(), sentence.details.end());
    told += FormatList(say(sentence.english), details);
  }
  return message + told;
}

}  // namespace tobrin::app
