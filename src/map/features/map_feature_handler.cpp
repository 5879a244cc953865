/*
 * Decides when a map feature starts, reminds, ends and shows its side button. The TryShowPopup
 * methods only check the feature manager's state and queue work; activation and deactivation
 * happen inside that queued work. A true result from the start or reminder view leads to
 * SwitchToFeatureMapView, which is also where a click on the side button goes. Activation has to
 * come before that switch, because the handler ignores a switch without an instance.
 */
#include "map/features/map_feature_handler.h"

#include "boot/managers/manager_repository.h"
#include "core/json/json_marks.h"
#include "ui/elements/ui_element.h"

namespace tobrin::map {

void MapFeatureInstanceCustomData::Describe(TypeBuilder<MapFeatureInstanceCustomData>& type) {
  using T = MapFeatureInstanceCustomData;
  type.FullName("QuorvelModules.MapFeature.MapFeatureInstanceCustomData")
      .Base<liveops::FeatureInstanceCustomData>()
      .Mark(core::JsonType{"QuorvelModules.MapFeature.MapFeatureInstanceCustomData"})
      .Json("c", &T::RewardClaimed)
      .Json("ip", &T::IsParticipating);
}

void MapFeatureStartPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!ShouldShowPopup()) return;
  const liveops::HandlerPtr handler = featureHandler->TypeHandler();
  if (!featureManager.CanActivateFeature(*handler)) return;
  popupFlow.AddPopup(ShowPopup(&featureManager, featureHandler, featureManager.GetFeature(*handler)));
}

Routine MapFeatureStartPopup::ShowPopup(liveops::IFeatureManager* featureManager,
                                        std::shared_ptr<MapFeatureHandler> handler, liveops::FeaturePtr featureData) {
  // The instance starts as the popup runs, before the player sees anything.
  featureManager->ActivateFeature(handler->TypeHandler(), featureData);
  // Filled in by the start view, so it is read only after the co_yield. A player who declines
  // keeps an active instance with IsParticipating false, which later sends MapFeatureEndPopup down
  // its silent path.
  EnumeratorResult<bool> joined;
  co_yield handler->ShowStartPopup(joined);
  if (joined.Value()) handler->SwitchToFeatureMapView();
}

void MapFeatureSessionStartPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!ShouldShowPopup()) return;
  const liveops::HandlerPtr handler = featureHandler->TypeHandler();
  // A time left of exactly 0 already counts as over, and a feature due for deactivation is left to
  // MapFeatureEndPopup.
  if (!featureManager.HasActiveFeature(*handler) ||
      featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*handler) <= 0 ||
      featureManager.ShouldDeactivateFeature(*handler)) {
    return;
  }
  popupFlow.AddPopup(ShowPopup(featureHandler));
}

Routine MapFeatureSessionStartPopup::ShowPopup(std::shared_ptr<MapFeatureHandler> handler) {
  EnumeratorResult<bool> go;
  co_yield handler->ShowStartSessionPopup(go);
  if (go.Value()) handler->SwitchToFeatureMapView();
}

void MapFeatureEndPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  const liveops::HandlerPtr handler = featureHandler->TypeHandler();
  if (!featureManager.ShouldDeactivateFeature(*handler)) return;
  // Participation is read from the active instance, so it must be asked before DeactivateFeature.
  // A participant whose ShouldShowPopup is false also falls through to the silent action.
  if (featureHandler->IsParticipating() && ShouldShowPopup()) {
    popupFlow.AddPopup(ShowPopup(&featureManager, featureHandler));
    return;
  }
  // A player who never joined loses the feature without a view.
  popupFlow.AddSilentAction(
      [&featureManager = featureManager, handler] { featureManager.DeactivateFeature(*handler); });
}

Routine MapFeatureEndPopup::ShowPopup(liveops::IFeatureManager* featureManager,
                                      std::shared_ptr<MapFeatureHandler> handler) {
  featureManager->DeactivateFeature(*handler->TypeHandler());
  co_yield handler->ShowEndPopup();
}

void MapFeatureSideButton::Describe(TypeBuilder<MapFeatureSideButton>& type) {
  type.Base<SideMapButton>().Field("timerLabel", &MapFeatureSideButton::timerLabel, MayBeEmpty());
}

liveops::IFeatureManager& MapFeatureSideButton::FeatureManager() {
  return ManagerRepository::Get<liveops::IFeatureManager>();
}

bool MapFeatureSideButton::VisibilityChecker(const std::any& data) const {
  const auto handler = FeatureHandler();
  if (!handler) return false;
  liveops::IFeatureManager& manager = FeatureManager();
  const liveops::HandlerPtr typeHandler = handler->TypeHandler();
  return manager.HasActiveFeature(*typeHandler) &&
         manager.GetStabilizedTimeLeftToFeatureDurationEnd(*typeHandler) > 0 && VisibilityCheckerImplementor(data);
}

void MapFeatureSideButton::UpdateOncePerSecond() {
  // VisibilityChecker is false without a handler, which is what allows the dereference below. It
  // gets an empty std::any here, so VisibilityCheckerImplementor must cope with empty data.
  if (!VisibilityChecker({}) || !timerLabel) return;
  timerLabel->SetText(FeatureHandler()->GetTimeLeftAsText());
}

Vec2 MapFeatureSideButton::Size() const { return ui::GetElementSize(*this); }

void MapFeatureSideButton::Setup() {
  Clicked.Add(this, [this](SideMapButton&) { OnClicked(); });
}

void MapFeatureSideButton::OnClicked() {
  const auto handler = FeatureHandler();
  if (!handler) return;
  // The time is checked again on the click, since it can run out between two updates of the
  // button; at 0 the click does nothing.
  if (FeatureManager().GetStabilizedTimeLeftToFeatureDurationEnd(*handler->TypeHandler()) > 0) {
    handler->SwitchToFeatureMapView();
  }
}

}  // namespace tobrin::map
