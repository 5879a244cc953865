/*
 * Gathers a snapshot of the running fibers and of the view debug data and logs both as one
 * black-screen analytics event. Each text is stripped of filler first and shortened afterwards, so
 * the length limit is spent on content. Without an IAnalytics manager nothing is logged.
 */
#include "ads/system/ad_manager_analytics.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "views/manager/ui_debug_data.h"

namespace tobrin::ads {
namespace {

// The search resumes where the last match was cut out. The text to erase must not be empty, since
// an empty match would never advance.
void EraseAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

void BlackScreenEvent::Describe(TypeBuilder<BlackScreenEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"blackScreen"})
      .FullName("Hivora.System.AdManager.BlackScreenEvent")
      .Field("FiberData", &BlackScreenEvent::FiberData)
      .Field("ZunderUIDebugData", &BlackScreenEvent::ZunderUIDebugData);
}

// The limit counts code points: 512 come back unchanged, while 513 are cut to 500 plus three dots.
std::string AdManagerAnalytics::Shortened(std::string text) {
  if (CountCodePoints(text) <= kMaxLength) return text;
  return Substring(text, 0, kCutLength) + "...";
}

void AdManagerAnalytics::LogBlackScreen() {
  std::string fibers = FiberCtrl::ToShortStringStatic();
  EraseAll(fibers, " ");
  EraseAll(fibers, "c__Iterator");
  std::string views;
  // Without debug data this text stays empty and the event is still logged.
  if (const auto data = views::ZunderUIDebugData::DebugData()) views = WriteJson(JsonValue(*data), true);
  std::erase_if(views, [](char c) { return c == '\n' || c == '\t' || c == '\r'; });
  auto* analytics = ManagerRepository::Find<IAnalytics>();
  if (!analytics) return;
  BlackScreenEvent event;
  event.FiberData = Shortened(std::move(fibers));
  event.ZunderUIDebugData = Shortened(std::move(views));
  analytics->LogEvent(std::move(event));
}

}  // namespace tobrin::ads
