/*
 * Moves animation entries along their tracks, raises the events and completions they pass and
 * writes their poses to one skeleton. Update advances the tracks, where a queued entry may take
 * over, then applies them in index order so that track 1 writes over track 0. Listeners run inside
 * the advance and may change the tracks, so a track is looked at anew after a raise.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/diagnostics.h"

namespace tobrin::engine {
namespace {

// A step that spans many rounds of a short loop raises the events of only its last few.
constexpr int kMaxRoundsPerStep = 4;

int Checked(int trackIndex) {
  if (trackIndex < 0 || trackIndex >= AnimationState::kTrackCount) {
    throw IndexError(fmt::format("There is no animation track {}.", trackIndex));
  }
  return trackIndex;
}

// A loop of 2 s at time 5 ends its round at 6. At exactly 4 the answer is 6 as well, the end of
// the round that begins there.
float EndOfRound(const TrackEntry& entry) {
  if (!entry.loop || entry.endTime <= 0) return entry.endTime;
  return (std::floor(entry.time / entry.endTime) + 1) * entry.endTime;
}

}  // namespace

TrackEntry::TrackEntry(std::shared_ptr<const AnimationData> played, int trackIndex, bool loop)
    : animation(std::move(played)), trackIndex(trackIndex), endTime(animation->duration), loop(loop) {}

float TrackEntry::AnimationTime() const {
  if (!loop || endTime <= 0 || time <= endTime) return time;
  const float inRound = std::fmod(time, endTime);
  return inRound == 0 ? endTime : inRound;
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int trackIndex, std::string_view name, bool loop) const {
  const AnimationData* animation = skeleton.Data().FindAnimation(name);
  if (!animation) {
    ReportWarning(fmt::format("The skeleton has no animation \"{}\".", name));
    return nullptr;
  }
  // Points at the animation but shares ownership of the whole skeleton data, so an entry that a
  // caller keeps stays readable.
  return std::make_shared<TrackEntry>(std::shared_ptr<const AnimationData>(skeleton.SharedData(), animation),
                                      trackIndex, loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view name, bool loop) {
  Track& track = tracks[Checked(trackIndex)];
  std::shared_ptr<TrackEntry> entry = NewEntry(trackIndex, name, loop);
  if (!entry) return nullptr;
  track.queue.clear();
  // posed is left alone, so that the next Apply can release what the replaced animation keyed.
  return track.current = std::move(entry);
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::string_view name, bool loop,
                                                         float delay) {
  Track& track = tracks[Checked(trackIndex)];
  if (!track.current) return SetAnimation(trackIndex, name, loop);
  std::shared_ptr<TrackEntry> entry = NewEntry(trackIndex, name, loop);
  if (!entry) return nullptr;
  // Behind a loop of 2 s at time 5, a delay of 0 gives 6, and one of -0.5 gives 5.5.
  entry->startsAt = delay > 0 ? delay : EndOfRound(track.queue.empty() ? *track.current : *track.queue.back()) + delay;
  return track.queue.emplace_back(std::move(entry));
}

const std::shared_ptr<TrackEntry>& AnimationState::GetCurrent(int trackIndex) const {
  return tracks[Checked(trackIndex)].current;
}

void AnimationState::ClearTrack(int trackIndex) {
  Track& track = tracks[Checked(trackIndex)];
  track.current.reset();
  track.queue.clear();
  if (trackIndex == 0 || !track.posed) return;
  skeleton.BeginFade(defaultMix);
  skeleton.Release(*std::exchange(track.posed, nullptr));
}

void AnimationState::ClearTracks() {
  for (int trackIndex = 0; trackIndex < kTrackCount; ++trackIndex) ClearTrack(trackIndex);
}

void AnimationState::SetToSetupPose() {
  for (Track& track : tracks) track.posed = nullptr;
  skeleton.SetToSetupPose();
}

bool AnimationState::HasUnappliedEntry() const {
  return std::ranges::any_of(tracks, [](const Track& track) { return track.current && !track.current->applied; });
}

void AnimationState::Update(float seconds) {
  seconds *= timeScale;
  if (seconds > 0) {
    for (Track& track : tracks) Advance(track, seconds);
  }
  for (Track& track : tracks) Apply(track);
  // Comes last, so a fade begun above already moves on by this step.
  if (seconds > 0) skeleton.AdvanceFade(seconds);
}

// Listeners may replace the entry and its queue at any raise, so nothing about the track is remembered across one.
void AnimationState::Advance(Track& track, float seconds) {
  while (const std::shared_ptr<TrackEntry> entry = track.current) {
    const float from = entry->time;
    const float to = from + seconds;
    const bool handsOver = !track.queue.empty() && to >= track.queue.front()->startsAt;
    // With startsAt at 2, a step of 0.5 from 1.75 plays this entry to 2 and leaves 0.25 for the
    // next. If startsAt is already past, the next gets the whole step.
    const float until = handsOver ? std::max(from, track.queue.front()->startsAt) : to;

    // The first step includes the events at the very moment from which it starts.
    const float after = std::exchange(entry->stepped, true) ? from : std::nextafter(from, -1.f);
    entry->time = until;
    entry->loop ? PlayRounds(*entry, after, until) : PlayOnce(track, *entry, after, until);

    // If a listener replaced the entry or emptied the queue, the rest of the step is dropped.
    if (!handsOver || track.current != entry || track.queue.empty()) return;
    track.current = std::move(track.queue.front());
    track.queue.erase(track.queue.begin());
    seconds = to - until;
  }
}

void AnimationState::PlayOnce(Track& track, TrackEntry& entry, float from, float to) {
  RaiseEvents(entry, from, to);
  if (to < entry.endTime || track.current.get() != &entry) return;
  // The last pose must be written here, as Apply does nothing for a track without a current entry.
  Apply(track);
  if (track.queue.empty()) {
    track.current.reset();
    if (entry.trackIndex > 0) skeleton.BeginFade(defaultMix);
  }
  // Raised after the track is freed, so an animation that a listener starts stays on it. The flag
  // prevents a second completion while the entry waits for a queued one to take over.
  if (!std::exchange(entry.completed, true)) RaiseComplete(entry);
}

void AnimationState::PlayRounds(TrackEntry& entry, float from, float to) {
  const float length = entry.endTime;
  if (length <= 0) return RaiseEvents(entry, from, to);
  const int64_t last = FloorToInt(to / length);
  // With a length of 2, a step from 1.5 to 4.5 covers the end of round 0, all of round 1 and the
  // start of round 2, with two completions.
  for (int64_t round = std::max<int64_t>({0, FloorToInt(from / length), last - kMaxRoundsPerStep}); round <= last;
       ++round) {
    const float start = static_cast<float>(round) * length;
    // The -1 lets a round entered during this step raise its events at 0.
    RaiseEvents(entry, round > FloorToInt(from / length) ? -1 : from - start, round < last ? length : to - start);
    if (round < last) RaiseComplete(entry);
  }
}

void AnimationState::RaiseEvents(TrackEntry& entry, float after, float until) {
  for (const SkeletonEvent& event : entry.animation->events) {
    // The range excludes after and includes until, so an event on the border of two steps is
    // raised once.
    if (event.time <= after || event.time > until) continue;
    entry.OnEvent.RaiseGuarded(event);
    OnEvent.RaiseGuarded(entry, event);
  }
}

void AnimationState::RaiseComplete(TrackEntry& entry) {
  entry.OnComplete.RaiseGuarded();
  OnComplete.RaiseGuarded(entry);
}

void AnimationState::Apply(Track& track) {
  if (!track.current) return;
  TrackEntry& entry = *track.current;
  // Only an entry's first pose begins a fade, and only if some track has posed before. What this
  // track's earlier animation keyed is released before the new one writes.
  if (!std::exchange(entry.applied, true)) {
    if (std::ranges::any_of(tracks, &Track::posed)) skeleton.BeginFade(defaultMix);
    if (track.posed) skeleton.Release(*track.posed);
  }
  track.posed = entry.animation.get();
  skeleton.Apply(*entry.animation, entry.AnimationTime());
}

}  // namespace tobrin::engine
