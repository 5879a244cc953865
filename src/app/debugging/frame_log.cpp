/*
 * Writes a tab-separated line for each shown picture out of two window events. Describe queues
 * what is known as the picture goes out, and Write later joins the oldest queued text with the
 * measured costs, so both events must come in the same order.
 */
#include "app/debugging/frame_log.h"

#include <chrono>

#include <fmt/format.h>

#include "base/player_text.h"
#include "engine/system/application.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

std::string TopViewName() {
  const Ref<UIView> top = UIViewManager::HasInstance() ? UIViewManager::Instance().GetTopLayerView() : nullptr;
  return top ? top->Name() : "-";
}

}  // namespace

FrameLog::FrameLog(const std::filesystem::path& file, GameWindow& window, const FrameLoop& loop)
    : out(file), loop(loop) {
  if (!out) {
    throw WithPlayerText<IoError>({{PlayerTextSource("The frame log {0} cannot be written."), {file.string()}}});
  }
  out << "shown_us\tframes\tstep_ms\tshow_ms\tdraw_calls\ttop_view\tinput\trss_mib\ttextures_mib" << std::endl;
  describing = window.OnShowing.Subscribe([this] { Describe(); });
  writing = window.OnShown.Subscribe([this](const GameWindow::TurnCost& cost) { Write(cost); });
}

void FrameLog::Describe() {
  // These are three of the nine columns, draw_calls to input, kept as text because the view and
  // the input may have changed by the time Write runs.
  described.push_back(
      fmt::format("{}\t{}\t{}", loop.Picture().DrawCalls(), TopViewName(), UICamera::InputDisabled() ? 0 : 1));
}

void FrameLog::Write(const GameWindow::TurnCost& cost) {
  // A picture already on its way when the log subscribed has no description.
  if (described.empty()) return;
  const auto shown = std::chrono::duration_cast<std::chrono::microseconds>(cost.shown.time_since_epoch());
  // A stepSeconds of 0.0042 prints as 4.200, and 3145728 texture bytes as 3.0.
  out << fmt::format("{}\t{}\t{:.3f}\t{:.3f}\t{}\t{:.1f}\t{:.1f}", shown.count(), cost.frames, cost.stepSeconds * 1e3,
                     cost.showSeconds * 1e3, described.front(), Application::ResidentMebibytes(),
                     static_cast<double>(cost.textureBytes) / (1 << 20))
      << std::endl;
  described.pop_front();
}

}  // namespace tobrin::app
