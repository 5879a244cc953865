#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "engine/skeleton/skeleton.h"

namespace tobrin::engine {

// One playing, or one waiting in a queue, of an animation. It stays readable after it has left its track.
class TrackEntry {
 public:
  TrackEntry(std::shared_ptr<const AnimationData> animation, int trackIndex, bool loop);

  const std::shared_ptr<const AnimationData> animation;
  const int trackIndex;
  const float endTime;  // the animation's length
  bool loop;
  // Seconds played, all rounds of a loop together. Writing it jumps there, without the events in between.
  float time = 0;
  Event<const SkeletonEvent&> OnEvent;
  Event<> OnComplete;  // at the end of every round

 private:
  friend class AnimationState;

  // Where in the animation `time` is. A loop shows its last pose at the very end of a round, not its first.
  float AnimationTime() const;

  float startsAt = 0;  // while queued: the time of the entry before it at which it takes over
  bool applied = false, stepped = false, completed = false;
};

// Plays animations on a skeleton. Track 1 overrides track 0 in what it keys. An entry that has finished, does not loop
// and has none queued behind it leaves its track, and its last pose stays. When the next animation starts on that
// track, what only the earlier one keyed returns to the setup pose.
class AnimationState {
 public:
  static constexpr int kTrackCount = 2;

  explicit AnimationState(Skeleton& skeleton) : skeleton(skeleton) {}

  // Replaces the track's entry and its queue. An unknown name is logged, changes nothing and gives no entry.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view name, bool loop);
  // Starts when the track's last entry has finished (a loop: its round), or at once on an empty track. A positive
  // `delay` counts from the start of that entry instead.
  std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::string_view name, bool loop, float delay = 0);
  const std::shared_ptr<TrackEntry>& GetCurrent(int trackIndex) const;
  // Clearing track 0 freezes its pose; clearing track 1 takes back what it overrode.
  void ClearTrack(int trackIndex);
  void ClearTracks();

  // Resets the skeleton, so that the next pose shows at once instead of being mixed with the last.
  void SetToSetupPose();

  // Whether an animation has started since the skeleton was last posed.
  bool HasUnappliedEntry() const;
  // Advances the tracks, raises what they passed and poses the skeleton. A step of 0 only poses.
  void Update(float seconds);

  float timeScale = 1;
  float defaultMix = 0;  // the seconds that bones take to glide from one animation into the next

  // For the entries of all tracks, after the entry's own listeners.
  Event<TrackEntry&, const SkeletonEvent&> OnEvent;
  Event<TrackEntry&> OnComplete;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
    const AnimationData* posed = nullptr;  // the last animation that wrote to the skeleton
  };

  std::shared_ptr<TrackEntry> NewEntry(int trackIndex, std::string_view name, bool loop) const;
  void Advance(Track& track, float seconds);
  void PlayOnce(Track& track, TrackEntry& entry, float from, float to);
  void PlayRounds(TrackEntry& entry, float from, float to);
  void RaiseEvents(TrackEntry& entry, float after, float until);
  void RaiseComplete(TrackEntry& entry);
  void Apply(Track& track);

  Skeleton& skeleton;
  std::array<Track, kTrackCount> tracks;
};

}  // namespace tobrin::engine
