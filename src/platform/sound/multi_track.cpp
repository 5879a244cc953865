/*
 * Names the fields of songs and song bundles for the type system, and brings a loaded song into
 * shape. OnLoaded gives it one slot per singer, and AtAGlance then takes an empty slot as the sign
 * of an unfinished song.
 */
#include "platform/sound/multi_track.h"

#include "base/type_builder.h"

namespace tobrin::platform {

void MultiTrack::Describe(TypeBuilder<MultiTrack>& type) {
  type.Base<Asset>()
      .Field("Id", &MultiTrack::Id)
      .Field("probability", &MultiTrack::probability)
      .Field("voices", &MultiTrack::voices, MayBeEmpty())
      .Field("backgroundAudio", &MultiTrack::backgroundAudio, MayBeEmpty())
      .Field("backgroundAudioDelay", &MultiTrack::backgroundAudioDelay)
      .Field("frequency", &MultiTrack::frequency)
      .Field("delays", &MultiTrack::delays)
      .Field("bounceAmount", &MultiTrack::bounceAmount)
      .Field("jukeboxBounceX", &MultiTrack::jukeboxBounceX)
      .Field("jukeboxBounceY", &MultiTrack::jukeboxBounceY);
}

void MultiTrack::OnLoaded() {
  // A list of three gains an empty fourth entry, and a fifth entry is dropped.
  voices.resize(kVoiceCount);
  delays.resize(kVoiceCount);
}

bool MultiTrack::ReferencesClip(const std::shared_ptr<AudioClip>& clip) const {
  return std::ranges::count(voices, clip) > 0;
}

// The backing track is not looked at, so its absence gives no label.
std::string MultiTrack::AtAGlance() const { return ReferencesClip(nullptr) ? "(incomplete)" : ""; }

void SoundBundleContainer::Describe(TypeBuilder<SoundBundleContainer>& type) {
  type.Base<Asset>().Field("songList", &SoundBundleContainer::songList);
}

}  // namespace tobrin::platform
