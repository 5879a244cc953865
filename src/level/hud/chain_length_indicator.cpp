/*
 * Shows beside the finger how close the dragged chain is to its next power piece.
 * ChainLengthIndicatorComponent listens to the board: each change of the chain goes through
 * ChainIndicatorValue, and the resulting fill goes to the indicator element, which draws it and
 * keeps the count of power pieces. OnUpdate only moves and scales that element after the finger
 * while a drag is on. A chain's first piece resets the element, and a release hides it, so state
 * carried between calls belongs to one chain.
 */
#include "level/hud/chain_length_indicator.h"

#include <cmath>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "puzzle/board/game_board.h"
#include "puzzle/pieces/piece.h"
#include "ui/input/ui_camera.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {

namespace {

// Past this length the board makes a power piece every four cells.
constexpr int kFullChainLength = 10;
// A share of the viewport's height, where 1 is the top.
constexpr float kTopEdge = 0.95f;
// Added to z, so the indicator doesn't lie in the plane of the pieces.
constexpr float kNearer = -25;

}  // namespace

void LengthIndicatorAnimationConfig::Describe(TypeBuilder<LengthIndicatorAnimationConfig>& type) {
  using T = LengthIndicatorAnimationConfig;
  type.Field("StepScaleModifier", &T::StepScaleModifier)
      .Field("MaxScaleMagnitude", &T::MaxScaleMagnitude)
      .Field("UpOffset", &T::UpOffset)
      .Field("TiltOffset", &T::TiltOffset)
      .Field("InitialScale", &T::InitialScale)
      .Field("FollowSpeed", &T::FollowSpeed);
}

// Gives the fill from 0 to 1, with 1 at each milestone. With piecesToFreePowerPiece at 6, lengths
// 1 to 6 rise from 1/6 to 1, lengths 7 to 10 from 0.25 to 1, and 11 to 14 again from 0.25 to 1.
// The caller must keep firstPowerPieceAt from call to call.
float ChainIndicatorValue(int length, int piecesToFreePowerPiece, int& firstPowerPieceAt) {
  if (length > kFullChainLength) {
    const int step = (length - kFullChainLength) % 4;
    // Length 11 gives 0.25 and 13 gives 0.75. At 14 the remainder is 0 and counts as 4, so the
    // fill reads 1 and not 0.
    return 0.25f * static_cast<float>(step == 0 ? 4 : step);
  }
  // Held between 3 and 6: a value of 2 divides by 3, a value of 9 by 6.
  const int divisor = piecesToFreePowerPiece >= 6 ? 6 : std::max(piecesToFreePowerPiece, 3);
  const float ratio = static_cast<float>(length) / static_cast<float>(divisor);
  if (ratio <= 1) {
    // Back at or under the first milestone, the mark is cleared. A new chain passes here too,
    // since one piece gives at most 1/3.
    firstPowerPieceAt = 0;
    return ratio;
  }
  // Fixed once, on the first length past the milestone: 7 pieces with a divisor of 6 set it to 6,
  // and 8 pieces then give (8 - 6) / (10 - 6) = 0.5. As length is at most 10 here, the mark set is
  // at most 9 and the division below has no zero.
  if (firstPowerPieceAt == 0) firstPowerPieceAt = length - 1;
  return static_cast<float>(length - firstPowerPieceAt) / static_cast<float>(kFullChainLength - firstPowerPieceAt);
}

void LengthIndicatorElement::Describe(TypeBuilder<LengthIndicatorElement>& type) {
  type.Base<Component>()
      .Field("rootObject", &LengthIndicatorElement::rootObject)
      .Field("outlineColors", &LengthIndicatorElement::outlineColors);
}

void LengthIndicatorElement::OnCreate() { rootObject->SetActive(false); }

void LengthIndicatorElement::Initialize(puzzle::PieceColor pieceColor) {
  const auto index = static_cast<size_t>(pieceColor);
  // A colour without an entry in the list leaves the former one in place.
  if (index < outlineColors.size()) currentColor = outlineColors[index];
}

void LengthIndicatorElement::UpdateIndicator(float, int chainLength) {
  if (chainLength < 1) {
    rootObject->SetActive(false);
    return;
  }
  rootObject->SetActive(true);
  // A chain counts as valid from three pieces on.
  ConfigureVisuals(chainLength > 2);
}

void BusyBeeLengthIndicatorElement::Describe(TypeBuilder<BusyBeeLengthIndicatorElement>& type) {
  using T = BusyBeeLengthIndicatorElement;
  type.Base<LengthIndicatorElement>()
      .Field("filledSprite", &T::filledSprite)
      .Field("busyBeeIcon", &T::busyBeeIcon)
      .Field("busyBeesAmountLabel", &T::busyBeesAmountLabel)
      .Field("iconSidePositionParent", &T::iconSidePositionParent)
      .Field("iconTopPositionParent", &T::iconTopPositionParent);
}

// Forgets the last chain's milestones. The piece colour isn't used, as the fill colour depends on
// the chain's validity alone.
void BusyBeeLengthIndicatorElement::Initialize(puzzle::PieceColor) {
  collectedBusyBeesAtChainLength.clear();
  lastChainLength = 0;
  currentBusyBeeCount = 0;
  busyBeeIcon->SetActive(false);
  busyBeesAmountLabel->Owner().SetActive(false);
}

void BusyBeeLengthIndicatorElement::ConfigureVisuals(bool isChainValid) {
  // In this element the list isn't indexed by piece colour: entry 0 is for a valid chain, entry 1
  // for one that is still too short.
  if (outlineColors.size() >= 2) filledSprite->SetColor(outlineColors[isChainValid ? 0 : 1]);
}

void BusyBeeLengthIndicatorElement::ShowCount() {
  busyBeeIcon->SetActive(currentBusyBeeCount >= 1);
  SceneObject& label = busyBeesAmountLabel->Owner();
  label.SetActive(currentBusyBeeCount >= 2);
  if (currentBusyBeeCount >= 2) busyBeesAmountLabel->SetText(std::to_string(currentBusyBeeCount));
  // A lone icon takes the top place; with a number beside it, it moves to the side. Its local
  // position is then cleared, so that it sits exactly on the new parent.
  busyBeeIcon->SetParent(currentBusyBeeCount == 1 ? iconTopPositionParent : iconSidePositionParent, Keep::Local);
  busyBeeIcon->SetLocalPosition(Vec3(0));
}

void BusyBeeLengthIndicatorElement::UpdateIndicator(float newValue, int chainLength) {
  LengthIndicatorElement::UpdateIndicator(newValue, chainLength);
  // The list holds the lengths at which a power piece was earned. With 6 and 10 stored, stepping
  // back from 10 to 9 removes the 10 and the count falls from 2 to 1.
  if (!collectedBusyBeesAtChainLength.empty() && chainLength < collectedBusyBeesAtChainLength.back()) {
    --currentBusyBeeCount;
    collectedBusyBeesAtChainLength.pop_back();
    ShowCount();
  }
  if (chainLength > 0) {
    // Counts only while the chain grows: stepping back from 7 to 6 gives a full value again, but
    // that milestone is already stored.
    if (newValue >= 1 && lastChainLength < chainLength) {
      ++currentBusyBeeCount;
      collectedBusyBeesAtChainLength.push_back(chainLength);
      ShowCount();
      animationFiber.Start(Claim());
    }
    filledSprite->SetFillAmount(newValue);
  }
  lastChainLength = chainLength;
}

Routine BusyBeeLengthIndicatorElement::Claim() {
  // Chosen once, at the start: the icon pops for the first power piece, the number for later ones.
  const Ref<SceneObject> claimed =
      currentBusyBeeCount == 1 ? busyBeeIcon : Ref<SceneObject>(busyBeesAmountLabel->Owner());
  // The loop's last scale is still a little above 1, and a new claim may cut it short, so the exit
  // handler sets the exact size.
  co_yield Fiber::OnExit{[claimed] {
    if (claimed) claimed->SetLocalScale(Vec3(1));
  }};
  constexpr float kDuration = 0.1f;
  for (float time = 0; time < kDuration; time += Time::DeltaTime()) {
    if (claimed) claimed->SetLocalScale(Vec3(1) * Lerp(3.0f, 1.0f, time / kDuration));
    co_yield kNextFrame;
  }
}

void ChainLengthIndicatorComponent::Describe(TypeBuilder<ChainLengthIndicatorComponent>& type) {
  using T = ChainLengthIndicatorComponent;
  type.Base<Component>()
      .Field("animationConfigs", &T::animationConfigs)
      .Field("busyBeeIndicatorPrefab", &T::busyBeeIndicatorPrefab)
      .Field("gameBoard", &T::gameBoard);
}

void ChainLengthIndicatorComponent::OnFirstFrame() {
  const int layer = Owner().Layer();
  uiCameraForViewLayer = ui::UICamera::FindCameraForLayer(layer);
  const Ref<SceneObject> element = busyBeeIndicatorPrefab->Instantiate();
  element->SetLayerRecursively(layer);
  element->SetParent(Ref<SceneObject>(Owner()), Keep::Local);
  element->SetPosition(Vec3(0));
  // Held by its base type, so the prefab decides which kind of indicator is drawn.
  indicatorElement = element->GetComponent<LengthIndicatorElement>();
  chainReleased = gameBoard->OnChainRelease.Subscribe([this] { GameBoardOnChainReleased(); });
  chainModified = gameBoard->OnChainModified.Subscribe(
      [this](const puzzle::Cells& chain, int piecesLeft) { GameBoardOnChainModified(chain, piecesLeft); });
  currentModeAnimationConfig = animationConfigs;
  defaultScale = Vec3(1) * animationConfigs.InitialScale;
  element->SetLocalScale(defaultScale);
}

void ChainLengthIndicatorComponent::OnDestroy() {
  // Both callbacks hold this component's pointer, so the subscriptions are dropped before anything
  // else goes.
  chainModified = {};
  chainReleased = {};
  if (indicatorElement) indicatorElement->Owner().Destroy();
}

bool ChainLengthIndicatorComponent::ShouldHideIndicator() const {
  if (gameBoard && gameBoard->GetLevel().disablePowers) return true;
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto experience = configuration ? configuration->GetConfig<ExperienceConfig>() : nullptr;
  // Without a configuration the indicator shows.
  return experience && !experience->ShowPreviewBoosters;
}

void ChainLengthIndicatorComponent::GameBoardOnRemovedFromChain(float value, int chainLength) {
  indicatorElement->UpdateIndicator(value, chainLength);
}

void ChainLengthIndicatorComponent::GameBoardOnChainModified(const puzzle::Cells& chain, int piecesToFreePowerPiece) {
  currentChainLength = static_cast<int>(chain.size());
  if (ShouldHideIndicator() || currentChainLength < 1) return;
  const float value = ChainIndicatorValue(currentChainLength, piecesToFreePowerPiece, firstBusyBeeAmount);
  isDraggingOnGameBoard = true;
  // The first piece of a chain, not a step back from two to one, for then lastChainLength is 2.
  // The element jumps to the piece, where OnUpdate would let it glide over from the last chain.
  if (lastChainLength < currentChainLength && currentChainLength == 1) {
    SceneObject& element = indicatorElement->Owner();
    const Ref<puzzle::Piece> piece = chain.back()->piece;
    indicatorElement->Initialize(piece ? piece->GetPieceColor() : puzzle::PieceColor::Unknown);
    element.SetLocalScale(defaultScale);
    element.SetPosition(
        GetDestinationPosition(piece ? piece->Owner().Position() : chain.back()->Owner().Position(), defaultScale));
  }
  indicatorElement->UpdateIndicator(value, currentChainLength);
  lastChainLength = currentChainLength;
}

void ChainLengthIndicatorComponent::GameBoardOnChainReleased() {
  currentChainLength = 0;
  isDraggingOnGameBoard = false;
  // Below any real length, so the next chain's first piece counts as growth and resets the
  // element.
  lastChainLength = -1;
  indicatorElement->Owner().SetLocalScale(defaultScale);
  indicatorElement->UpdateIndicator(0, 0);
}

Vec3 ChainLengthIndicatorComponent::GetDestinationScale(int chainLength) const {
  const LengthIndicatorAnimationConfig& config = currentModeAnimationConfig;
  if (config.StepScaleModifier <= 0 || config.MaxScaleMagnitude <= 0) return defaultScale;
  // A larger StepScaleModifier means slower growth: at 10, a chain of 6 adds 0.5 to each axis.
  const Vec3 scale = defaultScale + Vec3(1) * (static_cast<float>(chainLength - 1) / config.StepScaleModifier);
  const float magnitude = glm::length(scale);
  // The limit is on the vector's length, not on one axis: a scale of 1 on all three has a length
  // of about 1.73.
  return magnitude > config.MaxScaleMagnitude ? scale * (config.MaxScaleMagnitude / magnitude) : scale;
}

Vec3 ChainLengthIndicatorComponent::GetDestinationPosition(Vec3 touch, Vec3 scale) const {
  // The lift grows with the indicator, so at twice the default scale it stands twice as far above
  // the finger.
  const float up = defaultScale.y != 0 ? currentModeAnimationConfig.UpOffset * scale.y / defaultScale.y : 0;
  const Vec3 position = touch + Vec3(0, up, kNearer);
  if (!uiCameraForViewLayer) return position;
  if (uiCameraForViewLayer->CachedCamera()->WorldToViewportPoint(position).y <= kTopEdge) return position;
  // Too near the top edge, it keeps only 0.3 of the lift and moves left by TiltOffset, to stay in
  // sight.
  return touch + Vec3(0, 0.3f * up, kNearer) - Vec3(currentModeAnimationConfig.TiltOffset, 0, 0);
}

void ChainLengthIndicatorComponent::OnUpdate() {
  if (!isDraggingOnGameBoard) return;
  // Tried again on each frame of a drag until a camera for the layer is found.
  if (!uiCameraForViewLayer) uiCameraForViewLayer = ui::UICamera::FindCameraForLayer(Owner().Layer());
  if (!uiCameraForViewLayer) return;
  const Vec3 touch = uiCameraForViewLayer->CachedCamera()->ScreenToWorldPoint(Vec3(Input::MousePosition(), 0));
  const Vec3 destinationScale = GetDestinationScale(currentChainLength);
  const Vec3 destination = GetDestinationPosition(Vec3(touch.x, touch.y, 0), destinationScale);
  SceneObject& element = indicatorElement->Owner();
  const float step = Time::DeltaTime() * currentModeAnimationConfig.FollowSpeed;
  // Covers a share of the remaining way each frame, so it slows as it nears: a FollowSpeed of 10
  // at 0.016 seconds a frame gives 16 percent.
  element.SetPosition(element.Position() + (destination - element.Position()) * step);
  element.SetLocalScale(element.LocalScale() + (destinationScale - element.LocalScale()) * step);
}

}  // namespace tobrin::level
