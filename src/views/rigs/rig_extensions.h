#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/animation_curve.h"
#include "engine/skeleton/animated_rig.h"

// Everyday work with a rig. Where no track is given it is track 0. An animation that the rig lacks has no events, and
// playing it is logged and gives no entry. Of several events of one name, the last counts.
namespace tobrin::views::RigExtensions {

inline constexpr float kNoSuchEvent = -1;

// `forceUpdate` shows the first frame at once, starting from the setup pose.
std::shared_ptr<TrackEntry> PlayAnimation(AnimatedRig& rig, int track, std::string_view name, bool loop,
                                          bool forceUpdate = false);
std::shared_ptr<TrackEntry> AddAnimationInQueue(AnimatedRig& rig, int track, std::string_view name, bool loop,
                                                float delay = 0, bool forceUpdate = false);
std::shared_ptr<TrackEntry> SetToAnimationTimeInstantly(AnimatedRig& rig, int track, std::string_view name, float time);
std::shared_ptr<TrackEntry> SetToAnimationEndTimeInstantly(AnimatedRig& rig, int track, std::string_view name);
void ProgressAnimationBySeconds(AnimatedRig& rig, float seconds);
void SetToSetupPose(AnimatedRig& rig);
// Gives the event's time, or 0 when nothing was played.
float PlayStartingFromEvent(AnimatedRig& rig, std::string_view anim, std::string_view startEvent);

bool HasAnimation(const AnimatedRig& rig, std::string_view name);
const AnimationData* GetAnimation(const AnimatedRig& rig, std::string_view name);
std::span<const SkeletonEvent> GetEvents(const AnimatedRig& rig, std::string_view anim);
float GetEventTime(const AnimatedRig& rig, std::string_view anim, std::string_view eventName);
std::vector<float> GetEventTimings(const AnimatedRig& rig, std::string_view anim, std::string_view eventName);

// A loop runs from an event such as "hop_start" to one such as "hop_end". Both give "" when there is none.
std::string GetRandomStartOfLoopEventName(const AnimatedRig& rig, std::string_view anim);
std::string GetEndOfLoopEventName(const AnimatedRig& rig, std::string_view anim, std::string_view startOfLoopName,
                                  bool getRandomIfMultiple);

void TrySetSlotColor(Skeleton& skeleton, std::string_view slotName, Color color);
void TryShowSlot(Skeleton& skeleton, std::string_view slotName, bool show);

// These waits have no time-out, but end when the rig is destroyed.
Routine PlayUntilEvent(Ref<AnimatedRig> rig, std::string anim, std::string eventName);
Routine WaitForEvent(Ref<AnimatedRig> rig, std::string eventName);
// Tells `duration` the seconds that remain.
Routine WaitUntilEvent(Ref<AnimatedRig> rig, std::string anim, std::string eventName,
                       std::function<void(float)> duration = {});

// After these the animation plays on, looping. Without a duration the loop lasts until its fiber is terminated.
Routine PlayLoopBetweenEvents(Ref<AnimatedRig> rig, std::string anim, std::string startEvent, std::string endEvent,
                              float duration);
Routine PlayTimeline(Ref<AnimatedRig> rig, std::string anim, std::string startEvent, std::string endEvent,
                     float duration, int repeatCount, AnimationCurve curve);
Routine PlayTimeline(Ref<AnimatedRig> rig, std::string anim, float startTime, float endTime, float duration,
                     int repeatCount, AnimationCurve curve);

}  // namespace tobrin::views::RigExtensions

// A rig's animations by their place in its file. Where there is no such clip they give null, or "".
namespace tobrin::views::EngineAnimationExtension {

const AnimationData* GetClipByIndex(const AnimatedRig& anim, int index);
const AnimationData* GetClipByName(const AnimatedRig& anim, std::string_view name);
std::string ClipIndexToName(const AnimatedRig& anim, int index);

}  // namespace tobrin::views::EngineAnimationExtension
