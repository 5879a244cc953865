#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace tobrin::engine {

class Sprite;

struct Particle {
  Vec2 position;  // in the world, or relative to the system: see `worldSpace`
  Vec2 velocity;
  float startLifetime = 0;
  float remainingLifetime = 0;
  float size = 0;
  float rotation = 0;
  float rotationSpeed = 0;
  float flutterPhase = 0;
  Color color;
  int picture = 0;
};

// Whether a call also goes to the active particle systems below this one.
enum class WithChildren { No, Yes };

// Emits, moves and draws small pictures in its object's plane. Each Vec2 that is called a range holds the least and the
// most, between which every particle draws its own value. Its chance is its own, so it never changes a game's outcome.
class ParticleSystem final : public Component {
 public:
  static void Describe(TypeBuilder<ParticleSystem>& type);

  // From the beginning, unless it is emitting already. Live particles stay.
  void Play(WithChildren scope = WithChildren::Yes);
  // Ends the emission; live particles live on.
  void Stop(WithChildren scope = WithChildren::Yes);
  void Clear(WithChildren scope = WithChildren::Yes);
  void Emit(int count);

  // While it emits or has live particles.
  bool IsAlive(WithChildren scope = WithChildren::Yes) const;
  bool IsPlaying() const { return IsAlive(WithChildren::No); }
  std::span<const Particle> Particles() const { return particles; }
  // From Play to the death of the last particle, for a system that does not loop.
  float TotalDuration() const { return startDelay + duration + startLifetime.y; }

  // When
  bool playOnAwake = true;  // whenever it is enabled
  bool looping = false;
  bool prewarm = false;  // starts as if it had been playing for a while
  float startDelay = 0;
  float duration = 0.1f;
  int burst = 0;   // at the start of each round
  float rate = 0;  // per second
  int maxParticles = 200;

  // Where, and how they move
  bool worldSpace = false;  // particles stay behind when the object moves
  Vec2 area;                // they start anywhere in a rectangle of this size,
  float radius = 0;         // this far along their direction
  float direction = 90;     // degrees, counter-clockwise from the right
  float spread = 360;
  Vec2 startLifetime{1, 1};  // range
  Vec2 startSpeed;           // range
  Vec2 startRotation;        // range
  Vec2 rotationSpeed;        // range
  float gravity = 0;
  float drag = 0;  // the share of its speed that a particle loses, per second

  // How they look. The two lists over a lifetime are evenly spaced stops.
  std::vector<std::shared_ptr<Sprite>> sprites;  // each particle takes one; plain squares without any
  Vec2 startSize{16, 16};                        // range of the width
  Color startColor = Color::White();
  std::vector<Color> palette;  // each particle takes one, times startColor
  std::vector<Color> colorOverLifetime;
  std::vector<float> sizeOverLifetime;
  float flutter = 0;  // turns per second about its own axis, as of confetti
  bool alignToVelocity = false;
  bool additive = false;

  // Systems that emit where a particle of this one is: at their rate while it lives, and their burst when it dies.
  Ref<ParticleSystem> trailEmitter;
  Ref<ParticleSystem> deathEmitter;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

  void ForEach(WithChildren scope, FunctionRef<void(ParticleSystem&)> visit);
  void Start();
  void Simulate(float seconds);
  void RunEmission(float seconds);
  void Move(Particle& particle, float seconds);
  void EmitAt(Vec2 origin, int count);
  void EmitFrom(ParticleSystem& emitter, const Particle& source, int count);
  void Draw();

  std::vector<Particle> particles;
  Ref<MeshRenderer> renderer;
  bool emitting = false;
  float clock = 0;  // within the round; below 0 during the delay
  float owed = 0;   // the fraction of a particle that the rate has left over
  bool burstIsDue = false;
};

}  // namespace tobrin::engine
