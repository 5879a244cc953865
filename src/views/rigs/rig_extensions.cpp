/*
 * Plays animations on a skeletal rig, looks up the named events inside them, and offers fiber
 * routines that wait for such events or hold playback between them. Lookups run from animation to
 * events to times, and each step passes an empty result on when the one before found nothing. The
 * routines work on the track entry that playing returns. Those that steer time overwrite the
 * entry's clock through a subscription held as a local, so the steering ends with the routine.
 */
#include "views/rigs/rig_extensions.h"

#include "base/text.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"

namespace tobrin::views::RigExtensions {
namespace {

// The setup pose comes first, so that whatever the new animation does not key keeps nothing from
// the last one. The zero step then applies the new entry without advancing it.
void ShowAtOnce(AnimatedRig& rig) {
  SetToSetupPose(rig);
  rig.Update(0);
}

// The filter sees the name in lower case, but the list keeps the event's own spelling, because
// GetEventTimings compares names exactly. An event that occurs twice is listed twice and so is
// twice as likely to be picked at random.
std::vector<std::string> EventNames(std::span<const SkeletonEvent> events,
                                    FunctionRef<bool(const std::string& lowerCase)> accept) {
  std::vector<std::string> names;
  for (const SkeletonEvent& event : events) {
    if (accept(ToLower(event.name))) names.push_back(event.name);
  }
  return names;
}

// The list is taken by value, so shuffling leaves the caller's order alone. Without shuffling, the
// earliest listed event wins.
std::string Pick(std::vector<std::string> names, bool atRandom) {
  if (atRandom) Random::Generator().Shuffle(names);
  return names.empty() ? "" : names.front();
}

// Overrules the entry's own clock in every update, for as long as the subscription lives.
Subscription PinTime(AnimatedRig& rig, std::shared_ptr<TrackEntry> entry, std::function<float(float)> pinned) {
  // The handler shares ownership of the entry but only refers to the rig.
  return rig.OnUpdateLocal.Subscribe([&rig, entry, pinned] {
    entry->time = pinned(entry->time);
    // Zero seconds, so that the state takes in the replaced time without moving on from it.
    rig.State().Update(0);
  });
}

// Parameters are taken by value because the routine outlives the call that made it. Without an
// entry there is nothing to listen to, so it ends at once.
Routine AwaitEvent(Ref<AnimatedRig> rig, std::shared_ptr<TrackEntry> entry, std::string eventName) {
  if (!entry) co_return;
  bool finished = false;
  // Or-ed in rather than assigned, so that another event later in the same frame cannot undo a
  // match.
  const Subscription listening =
      entry->OnEvent.Subscribe([&](const SkeletonEvent& event) { finished |= event.name == eventName; });
  while (rig && !finished) co_yield kNextFrame;
}

}  // namespace

std::shared_ptr<TrackEntry> PlayAnimation(AnimatedRig& rig, int track, std::string_view name, bool loop,
                                          bool forceUpdate) {
  std::shared_ptr<TrackEntry> entry = rig.State().SetAnimation(track, name, loop);
  if (entry && forceUpdate) ShowAtOnce(rig);
  return entry;
}

std::shared_ptr<TrackEntry> AddAnimationInQueue(AnimatedRig& rig, int track, std::string_view name, bool loop,
                                                float delay, bool forceUpdate) {
  std::shared_ptr<TrackEntry> entry = rig.State().AddAnimation(track, name, loop, delay);
  if (entry && forceUpdate) ShowAtOnce(rig);
  return entry;
}

// Gets there by starting the animation at its beginning, unlooped, and stepping the whole rig
// forward by the time wanted.
std::shared_ptr<TrackEntry> SetToAnimationTimeInstantly(AnimatedRig& rig, int track, std::string_view name,
                                                        float time) {
  std::shared_ptr<TrackEntry> entry = PlayAnimation(rig, track, name, false);
  if (entry) ProgressAnimationBySeconds(rig, time);
  return entry;
}

// For a missing animation the 0 is never used, since playing it then gives no entry to progress.
std::shared_ptr<TrackEntry> SetToAnimationEndTimeInstantly(AnimatedRig& rig, int track, std::string_view name) {
  const AnimationData* animation = GetAnimation(rig, name);
  return SetToAnimationTimeInstantly(rig, track, name, animation ? animation->duration : 0);
}

void ProgressAnimationBySeconds(AnimatedRig& rig, float seconds) {
  SetToSetupPose(rig);
  rig.Update(seconds);
  // Brings the mesh in line with the new pose within this call.
  rig.RebuildMesh();
}

void SetToSetupPose(AnimatedRig& rig) { rig.State().SetToSetupPose(); }

float PlayStartingFromEvent(AnimatedRig& rig, std::string_view anim, std::string_view startEvent) {
  // Looked up before anything is played, so that a missing event leaves the current animation
  // untouched.
  const float start = GetEventTime(rig, anim, startEvent);
  if (start == kNoSuchEvent) return 0;
  const std::shared_ptr<TrackEntry> entry = PlayAnimation(rig, 0, anim, false, true);
  if (!entry) return 0;
  // Set after the forced first frame; the zero step below then shows the rig at the event instead
  // of at the start.
  entry->time = start;
  rig.Update(0);
  return start;
}

bool HasAnimation(const AnimatedRig& rig, std::string_view name) { return GetAnimation(rig, name) != nullptr; }

// The result points into the rig's own data, so the caller must neither free it nor keep it beyond
// the rig.
const AnimationData* GetAnimation(const AnimatedRig& rig, std::string_view name) {
  return rig.HasSkeleton() ? rig.GetRig()->data->FindAnimation(name) : nullptr;
}

// A view of the animation's own list, not a copy.
std::span<const SkeletonEvent> GetEvents(const AnimatedRig& rig, std::string_view anim) {
  const AnimationData* animation = GetAnimation(rig, anim);
  return animation ? animation->events : std::span<const SkeletonEvent>();
}

// With events of this name at 0.2 and 0.9 this gives 0.9.
float GetEventTime(const AnimatedRig& rig, std::string_view anim, std::string_view eventName) {
  const std::vector<float> times = GetEventTimings(rig, anim, eventName);
  return times.empty() ? kNoSuchEvent : times.back();
}

std::vector<float> GetEventTimings(const AnimatedRig& rig, std::string_view anim, std::string_view eventName) {
  std::vector<float> times;
  for (const SkeletonEvent& event : GetEvents(rig, anim)) {
    if (event.name == eventName) times.push_back(event.time);
  }
  return times;
}

// "Hop_Start" qualifies, since the test is made in lower case; "start_hop" does not.
std::string GetRandomStartOfLoopEventName(const AnimatedRig& rig, std::string_view anim) {
  return Pick(EventNames(GetEvents(rig, anim), [](const std::string& name) { return name.ends_with("start"); }), true);
}

std::string GetEndOfLoopEventName(const AnimatedRig& rig, std::string_view anim, std::string_view startOfLoopName,
                                  bool getRandomIfMultiple) {
  if (startOfLoopName.empty()) return "";
  // "hop_start" leaves the key "hop_", so "hop_end" matches while "run_end" does not.
  const std::string key = Replace(startOfLoopName, "start", "");
  const auto endsLoop = [&](const std::string& name) {
    return name.find(key) != name.npos && name.find("end") != name.npos;
  };
  return Pick(EventNames(GetEvents(rig, anim), endsLoop), getRandomIfMultiple);
}

void TrySetSlotColor(Skeleton& skeleton, std::string_view slotName, Color color) {
  if (Slot* slot = skeleton.FindSlot(slotName)) slot->SetColor(color);
}

// Visibility is done by colour alone, so showing a slot again also replaces any tint it had with
// white.
void TryShowSlot(Skeleton& skeleton, std::string_view slotName, bool show) {
  TrySetSlotColor(skeleton, slotName, show ? Color::White() : Color::Clear());
}

Routine PlayUntilEvent(Ref<AnimatedRig> rig, std::string anim, std::string eventName) {
  co_yield AwaitEvent(rig, PlayAnimation(*rig, 0, anim, false, true), eventName);
}

// Listens to whatever is on track 0 when the routine first runs; an empty track ends it at once.
Routine WaitForEvent(Ref<AnimatedRig> rig, std::string eventName) {
  co_yield AwaitEvent(rig, rig->State().GetCurrent(0), eventName);
}

// Compares clocks instead of listening, so it also ends when the event has already been passed.
// The named animation only supplies the time and is not started here.
Routine WaitUntilEvent(Ref<AnimatedRig> rig, std::string anim, std::string eventName,
                       std::function<void(float)> duration) {
  const float time = GetEventTime(*rig, anim, eventName);
  const std::shared_ptr<TrackEntry> entry = rig->State().GetCurrent(0);
  if (time == kNoSuchEvent || !entry) co_return;
  // With the event at 1.0 and the entry at 0.4 this reports 0.6; it is negative when the event
  // lies behind.
  if (duration) duration(time - entry->time);
  // An entry that has left its track will never get there.
  while (entry->time < time && rig && rig->State().GetCurrent(0) == entry) co_yield kNextFrame;
}

Routine PlayLoopBetweenEvents(Ref<AnimatedRig> rig, std::string anim, std::string startEvent, std::string endEvent,
                              float duration) {
  const float start = GetEventTime(*rig, anim, startEvent), end = GetEventTime(*rig, anim, endEvent);
  // One event for both ends would leave no stretch to loop over.
  if (start == kNoSuchEvent || end == kNoSuchEvent || startEvent == endEvent) co_return;
  const std::shared_ptr<TrackEntry> entry = PlayAnimation(*rig, 0, anim, true, true);
  entry->time = start;
  rig->Update(0);
  // With start 0.5 and end 1.5, a clock at 1.7 is wrapped to 0.7. When the end does not lie after
  // the start, the rig is held still at the start.
  const Subscription pin =
      PinTime(*rig, entry, [=](float time) { return end > start ? start + Repeat(time - start, end - start) : start; });
  for (float left = duration; rig && (duration <= 0 || left > 0); left -= Time::DeltaTime()) co_yield kNextFrame;
}

// Only turns the events into times. The start may lie after the end, in which case the timeline
// runs backwards.
Routine PlayTimeline(Ref<AnimatedRig> rig, std::string anim, std::string startEvent, std::string endEvent,
                     float duration, int repeatCount, AnimationCurve curve) {
  const float start = GetEventTime(*rig, anim, startEvent), end = GetEventTime(*rig, anim, endEvent);
  if (start == kNoSuchEvent || end == kNoSuchEvent) co_return;
  co_yield PlayTimeline(rig, anim, start, end, duration, repeatCount, curve);
}

Routine PlayTimeline(Ref<AnimatedRig> rig, std::string anim, float startTime, float endTime, float duration,
                     int repeatCount, AnimationCurve curve) {
  const std::shared_ptr<TrackEntry> entry = PlayAnimation(*rig, 0, anim, true, true);
  if (!entry) co_return;
  float current = startTime;
  // The entry's own clock is ignored here: each update shows the value that the animation below
  // last wrote.
  const Subscription pin = PinTime(*rig, entry, [&](float) { return current; });
  co_yield FiberAnimation::Animate(duration, curve, [&](float t) {
    // With three repeats, t = 0.5 becomes 1.5 and wraps to 0.5, the middle of the second pass. A
    // single pass uses t as it is, so t = 1 reaches the end time, and a curve that overshoots may
    // go past it.
    current = LerpUnclamped(startTime, endTime, repeatCount > 1 ? Repeat(repeatCount * t, 1) : t);
  });
  // Leaves the entry at the last value shown, so that playback carries on from there once the pin
  // is gone.
  entry->time = current;
}

}  // namespace tobrin::views::RigExtensions

namespace tobrin::views::EngineAnimationExtension {

const AnimationData* GetClipByIndex(const AnimatedRig& anim, int index) {
  if (!anim.HasSkeleton()) return nullptr;
  const std::vector<AnimationData>& clips = anim.GetRig()->data->animations;
  // The signed size keeps the comparison with an int free of wrap-around.
  return index >= 0 && index < std::ssize(clips) ? &clips[index] : nullptr;
}

const AnimationData* GetClipByName(const AnimatedRig& anim, std::string_view name) {
  return RigExtensions::GetAnimation(anim, name);
}

std::string ClipIndexToName(const AnimatedRig& anim, int index) {
  const AnimationData* clip = GetClipByIndex(anim, index);
  return clip ? clip->name : "";
}

}  // namespace tobrin::views::EngineAnimationExtension
