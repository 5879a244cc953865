/*
 * Runs a particle system on the CPU and rebuilds its mesh as one quad for each live particle. Each
 * late update moves the particles, removes the dead, emits new ones and then draws. Play, OnEnable
 * and prewarming go through Start, which resets the round that RunEmission counts along. Emission
 * ends in EmitAt, whether it comes from the rate, a burst, a direct call or a particle of another
 * system. Positions are kept in world or local space according to worldSpace, and both EmitFrom
 * and Draw convert between the two.
 */
#include "engine/effects/particle_system.h"

#include <algorithm>
#include <numbers>

#include "base/random.h"
#include "engine/assets/atlas.h"
#include "engine/scene/time.h"

namespace tobrin::engine {
namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;
constexpr float kPrewarmStep = 0.1f;

// One generator serves every system here, so what a system draws depends on which others drew
// before it.
RandomGenerator chance(0);

float Pick(Vec2 range) { return chance.Range(range.x, range.y); }

// The width is the full spread: a centre of 90 and a width of 360 give -90 to 270.
float PickAround(float centre, float width) { return centre + chance.Range(-0.5f, 0.5f) * width; }

Vec2 Heading(float degrees) { return {std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))}; }

// Blends between the two stops nearest to the age. With three stops, age 0.25 gives place 0.5,
// halfway between the first and the second. At age 1 the place is the last index, and the min
// keeps the next stop inside the list.
template <class T>
T Sample(const std::vector<T>& stops, float age, T withoutStops) {
  if (stops.empty()) return withoutStops;
  const float place = Clamp01(age) * (stops.size() - 1);
  const size_t before = static_cast<size_t>(place);
  return LerpUnclamped(stops[before], stops[std::min(before + 1, stops.size() - 1)], place - before);
}

}  // namespace

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
  using Self = ParticleSystem;
  type.Base<Component>()
      .Field("playOnAwake", &Self::playOnAwake)
      .Field("looping", &Self::looping)
      .Field("prewarm", &Self::prewarm)
      .Field("startDelay", &Self::startDelay)
      .Field("duration", &Self::duration)
      .Field("burst", &Self::burst)
      .Field("rate", &Self::rate)
      .Field("maxParticles", &Self::maxParticles)
      .Field("worldSpace", &Self::worldSpace)
      .Field("area", &Self::area)
      .Field("radius", &Self::radius)
      .Field("direction", &Self::direction)
      .Field("spread", &Self::spread)
      .Field("startLifetime", &Self::startLifetime)
      .Field("startSpeed", &Self::startSpeed)
      .Field("startRotation", &Self::startRotation)
      .Field("rotationSpeed", &Self::rotationSpeed)
      .Field("gravity", &Self::gravity)
      .Field("drag", &Self::drag)
      .Field("sprites", &Self::sprites)
      .Field("startSize", &Self::startSize)
      .Field("startColor", &Self::startColor)
      .Field("palette", &Self::palette)
      .Field("colorOverLifetime", &Self::colorOverLifetime)
      .Field("sizeOverLifetime", &Self::sizeOverLifetime)
      .Field("flutter", &Self::flutter)
      .Field("alignToVelocity", &Self::alignToVelocity)
      .Field("additive", &Self::additive)
      .Field("trailEmitter", &Self::trailEmitter, MayBeEmpty())
      .Field("deathEmitter", &Self::deathEmitter, MayBeEmpty());
}

void ParticleSystem::Play(WithChildren scope) {
  ForEach(scope, [](ParticleSystem& system) {
    if (!system.emitting && system.IsActiveAndEnabled()) system.Start();
  });
}

void ParticleSystem::Stop(WithChildren scope) {
  ForEach(scope, [](ParticleSystem& system) { system.emitting = false; });
}

void ParticleSystem::Clear(WithChildren scope) {
  ForEach(scope, [](ParticleSystem& system) { system.particles.clear(); });
}

void ParticleSystem::Emit(int count) {
  if (IsActiveAndEnabled()) EmitAt(worldSpace ? Vec2(Owner().Position()) : Vec2(), count);
}

bool ParticleSystem::IsAlive(WithChildren scope) const {
  if (emitting || !particles.empty()) return true;
  // IsPlaying looks at one system alone, so the search does not start again from each child.
  return scope == WithChildren::Yes &&
         std::ranges::any_of(Owner().GetComponentsInChildren<ParticleSystem>(), &ParticleSystem::IsPlaying);
}

void ParticleSystem::OnCreate() {
  renderer = Owner().GetOrAddComponent<MeshRenderer>();
  const Shader shader = additive ? Shader::Additive : Shader::TransparentColored;
  renderer->materials.clear();
  for (const auto& sprite : sprites) {
    const std::shared_ptr<Material> page = sprite->GetMaterial();
    // One material for each sprite, in the same order, because Draw passes a particle's picture
    // index to AddQuad.
    renderer->materials.push_back(std::make_shared<Material>(shader, page ? page->mainTexture : nullptr));
  }
  if (sprites.empty()) renderer->SetSharedMaterial(std::make_shared<Material>(shader));
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Start();
}

// A system that waits in a pool gives back the room of its busiest round; the next round makes room again.
void ParticleSystem::OnDisable() {
  emitting = false;
  particles = {};
  if (renderer) renderer->mesh = {};
}

void ParticleSystem::OnLateUpdate() {
  // A mesh that still has quads gets one more pass after the last particle is gone, for instance
  // after Clear; otherwise the old picture would stay on screen.
  if (!IsPlaying() && renderer->mesh.IsEmpty()) return;
  Simulate(Time::DeltaTime());
  Draw();
}

void ParticleSystem::ForEach(WithChildren scope, FunctionRef<void(ParticleSystem&)> visit) {
  if (scope == WithChildren::No) return visit(*this);
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) visit(*system);
}

void ParticleSystem::Start() {
  emitting = burstIsDue = true;
  clock = -startDelay;
  owed = 0;
  if (!prewarm || !looping) return;
  // Runs the longest possible lifetime in advance: up to 2 seconds takes about twenty steps. The
  // start delay is used up within that time too.
  for (float left = startLifetime.y; left > 0; left -= kPrewarmStep) Simulate(kPrewarmStep);
}

void ParticleSystem::Simulate(float seconds) {
  // Moving comes before removal, so that Move sees each particle's death and can set off the death
  // emitter. Emission comes last: it can use the room of the dead, and new particles first move in
  // the next step.
  for (size_t index = 0; index < particles.size(); ++index) Move(particles[index], seconds);
  std::erase_if(particles, [](const Particle& particle) { return particle.remainingLifetime <= 0; });
  if (emitting) RunEmission(seconds);
}

void ParticleSystem::RunEmission(float seconds) {
  clock += seconds;
  if (clock < 0) return;
  owed += rate * seconds;
  // Only whole particles leave; the fraction waits. A rate of 20 with steps of 1/16 s adds 1.25
  // each time, so four steps emit 1, 1, 1 and 2.
  const int flow = FloorToInt(owed);
  owed -= flow;
  Emit(flow + (std::exchange(burstIsDue, false) ? burst : 0));
  // Checked after emitting, so even a round shorter than one step gives its burst.
  if (clock < duration) return;
  clock = 0;
  // A looping system goes straight into its next round with a new burst and no second delay; any
  // other stops emitting here.
  emitting = burstIsDue = looping;
}

void ParticleSystem::Move(Particle& particle, float seconds) {
  particle.velocity.y -= gravity * seconds;
  // The floor of 0 keeps a long step from reversing the motion: drag 5 over 0.25 s would give a
  // factor of -0.25.
  particle.velocity *= std::max(0.f, 1 - drag * seconds);
  particle.position += particle.velocity * seconds;
  particle.rotation += particle.rotationSpeed * seconds;
  particle.flutterPhase += flutter * kTurn * seconds;
  particle.remainingLifetime -= seconds;

  // No remainder is kept for each particle, so chance rounds instead: an expected 0.3 becomes one
  // particle when the draw is at least 0.7.
  if (trailEmitter) EmitFrom(*trailEmitter, particle, FloorToInt(trailEmitter->rate * seconds + chance.Value()));
  if (deathEmitter && particle.remainingLifetime <= 0) EmitFrom(*deathEmitter, particle, deathEmitter->burst);
}

void ParticleSystem::EmitAt(Vec2 origin, int count) {
  // Limits the count to the room left: with 195 of 200 alive, a request for 10 adds 5. If
  // maxParticles was lowered below the live number, the count is negative and nothing is added.
  for (count = std::min<int>(count, maxParticles - std::ssize(particles)); count > 0; --count) {
    const Vec2 heading = Heading(PickAround(direction, spread));
    const float lifetime = Pick(startLifetime);
    particles.push_back({
        .position = origin + Vec2{PickAround(0, area.x), PickAround(0, area.y)} + heading * radius,
        .velocity = heading * Pick(startSpeed),
        .startLifetime = lifetime,
        .remainingLifetime = lifetime,
        .size = Pick(startSize),
        .rotation = Pick(startRotation),
        .rotationSpeed = Pick(rotationSpeed),
        .flutterPhase = flutter > 0 ? chance.Value() * kTurn : 0,
        .color = palette.empty() ? startColor : startColor * palette[chance.Next(palette.size())],
        .picture = chance.Next(sprites.size()),
    });
  }
}

void ParticleSystem::EmitFrom(ParticleSystem& emitter, const Particle& source, int count) {
  // A system never emits into itself here: Move still holds a reference into the particle list,
  // which growing the list could leave dangling.
  if (count == 0 || &emitter == this || !emitter.IsActiveAndEnabled()) return;
  const Vec3 world = worldSpace ? Vec3(source.position, 0) : Owner().TransformPoint(Vec3(source.position, 0));
  emitter.EmitAt(emitter.worldSpace ? world : emitter.Owner().InverseTransformPoint(world), count);
}

void ParticleSystem::Draw() {
  constexpr std::array<Vec2, 4> kCorners{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
  const Mat4 toLocal = worldSpace ? Owner().WorldToLocal() : Mat4(1);
  renderer->mesh.Clear();
  for (const Particle& particle : particles) {
    const Sprite* sprite = sprites.empty() ? nullptr : sprites[particle.picture].get();
    const Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
    // Runs from 0 at birth to 1 at death: with 0.5 s left of 2 s it is 0.75.
    const float age = InverseLerp(particle.startLifetime, 0, particle.remainingLifetime);
    const float width = particle.size * Sample(sizeOverLifetime, age, 1.f);
    // The cosine squeezes the quad to nothing at a quarter turn and mirrors it at a half. Without
    // flutter the phase stays 0 and the height is full.
    const float height =
        width * (sprite ? sprite->outer.height / sprite->outer.width : 1) * std::cos(particle.flutterPhase);
    const Vec2 right = alignToVelocity ? Normalized(particle.velocity) : Heading(particle.rotation);
    const Color32 color = ToColor32(particle.color * Sample(colorOverLifetime, age, Color::White()));

    std::array<Vertex, 4> quad;
    std::ranges::transform(kCorners, quad.begin(), [&](Vec2 corner) {
      // The second axis is the first turned a quarter counter-clockwise; subtracting 0.5 centres
      // the quad on the particle.
      const Vec2 offset = right * (corner.x - 0.5f) * width + Vec2(-right.y, right.x) * (corner.y - 0.5f) * height;
      const Vec2 local = toLocal * Vec4(particle.position + offset, 0, 1);
      return Vertex{Vec3(local, 0), uv.Min() + corner * uv.Size(), color};
    });
    renderer->mesh.AddQuad(quad, particle.picture);
  }
}

}  // namespace tobrin::engine
