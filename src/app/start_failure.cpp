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

engine::FatalError StartFailure(const std::exception& error) {
  std::shared_ptr<views::ILocalizationRuntime> language;
  try {
    language = views::LoadSystemLanguage();
  } catch (const std::exception&) {
    // Without its translations the game says it in English.
  }
  const auto say = [&](std::string_view english) {
    return language ? language->Get(english, "") : std::string(english);
  };

  engine::FatalError told{.heading = say(views::L::Source("The game could not start.")),
                          .close = say(views::L::Source("Close"))};
  const PlayerText text = PlayerTextOf(error);
  if (text.empty()) told.reason = error.what();
  for (const PlayerSentence& sentence : text) {
    if (!told.reason.empty() && !EndsWithFullStopOfItsOwn(told.reason)) told.reason += ' ';
    const std::vector<FormatArgument> details(sentence.details.begin(), sentence.details.end());
    told.reason += FormatList(say(sentence.english), details);
  }
  return told;
}

}  // namespace tobrin::app
