/*
 * Builds templates from short YAML texts, makes objects of them in an empty scene and steps time
 * by hand to see what becomes of them. The particle tests instantiate a template directly and
 * compare the particles with the mesh drawn from them. The pool tests hand the template to a pool
 * and follow single copies through spawning, despawning, trimming and destruction. Tenant writes
 * each callback into one string, so the order and number of a copy's trips can be read off it.
 */
#include "engine/effects/particle_system.h"
#include "engine/effects/spawn_pool.h"
#include "engine/scene/scene.h"
#include "engine/types.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"

namespace tobrin {
namespace {

struct Tenant : Component {
  static void Describe(TypeBuilder<Tenant>& type) {
    type.Base<Component>().Handler("OnSpawned", &Tenant::OnSpawned).Handler("OnDespawned", &Tenant::OnDespawned);
  }
  void OnSpawned() { history += "in "; }
  void OnDespawned() { history += "out "; }

  std::string history;
};

// Types are registered before the YAML that names them is added. The trim test calls this twice,
// so registering a type again and adding a second template as "Effect" must both be tolerated.
std::shared_ptr<Template> Author(const std::string& yaml) {
  RegisterEngineTypes(TypeRegistry::Global());
  TypeRegistry::Global().Add<Tenant>();
  return TestContent::Install().AddTemplate("Effect", yaml);
}

using ParticleSystemTest = EmptySceneTest;
using SpawnPoolTest = EmptySceneTest;

TEST_F(ParticleSystemTest, ABurstLivesForItsTotalDurationAndLeavesNothingDrawn) {
  const auto puff = Author("ParticleSystem: {startDelay: 0.5, burst: 30, maxParticles: 20, startLifetime: [0.5, 1]}")
                        ->Instantiate<ParticleSystem>();
  // The start delay of 0.5 s still runs at 0.4 s: the system counts as alive though it holds no
  // particle yet.
  StepSeconds(0.4f);
  EXPECT_TRUE(puff->IsAlive() && puff->Particles().empty());
  // At 0.6 s the burst is 0.1 s old and the shortest lifetime is 0.5 s, so no particle has died.
  // The burst of 30 is cut to maxParticles, and 20 particles at four vertices make 80.
  StepSeconds(0.2f);
  EXPECT_EQ(puff->GetComponent<MeshRenderer>()->mesh.VertexCount(), 20 * 4);
  // The steps before add up to 0.6 s, so this one ends at the total duration.
  StepSeconds(puff->TotalDuration() - 0.6f);
  EXPECT_FALSE(puff->IsAlive());
  EXPECT_TRUE(puff->GetComponent<MeshRenderer>()->mesh.IsEmpty());
}

TEST_F(ParticleSystemTest, AStoppedTrailStaysWhereItWasLaid) {
  const auto trail =
      Author("ParticleSystem: {looping: true, rate: 60, worldSpace: true}")->Instantiate<ParticleSystem>();
  StepSeconds(0.5f);
  trail->Stop();
  // Particles kept in local space would move along to x = 100; the bounds below must stay around x
  // = 0.
  trail->Owner().SetPosition({100, 0, 0});
  StepFrames(5);
  // 60 a second for half a second gives 30, give or take one for where the frames fall.
  EXPECT_NEAR(trail->Particles().size(), 30, 1);
  EXPECT_NEAR(trail->GetComponent<MeshRenderer>()->WorldBounds().center.x, 0, 1e-3);
}

TEST_F(ParticleSystemTest, ARocketBurstsWhereItDies) {
  const auto rocket = Author(R"(
ParticleSystem: {playOnAwake: false, spread: 0, startSpeed: 100, deathEmitter: Sparks}
children:
  Sparks: {ParticleSystem: {playOnAwake: false, burst: 8}})")
                          ->Instantiate<ParticleSystem>();
  const auto sparks = rocket->Owner().Find("Sparks")->GetComponent<ParticleSystem>();
  rocket->Emit(1);
  StepUntil([&] { return !rocket->IsPlaying(); });
  EXPECT_TRUE(rocket->IsAlive());
  ASSERT_EQ(sparks->Particles().size(), 8u);
  // Without spread the rocket flies straight up, and the sparks must start at the height it had
  // reached, not at their own object's place.
  EXPECT_NEAR(sparks->Particles()[0].position.y, 100, 2);
}

TEST_F(SpawnPoolTest, HandsACopyOutAgainAsItsTemplateHadIt) {
  const auto source = Author("{Tenant: {}, scale: 2}");
  const auto pool = SpawnPool::Create("pieces", SceneObject::Create("owner"));
  // The only copy is made before the objects are counted, so a Spawn that made another would fail
  // the last check.
  pool->Preload(source, 1);
  const int objects = Scene::Current().ObjectCount();

  const auto first = pool->Spawn(source);
  // Spoils the scale while the copy is out; the next Spawn must show the template's again.
  first->SetLocalScale({});
  EXPECT_TRUE(pool->Despawn(first));
  EXPECT_FALSE(pool->Despawn(first));
  EXPECT_FALSE(first->IsActiveSelf());

  EXPECT_EQ(pool->Spawn(source, Vec3(1, 2, 3)), first);
  EXPECT_EQ(first->LocalScale(), Vec3(2, 2, 1));
  EXPECT_EQ(first->Position(), Vec3(1, 2, 3));
  // Two spawns and one accepted despawn: neither Preload nor the refused second Despawn calls a
  // handler.
  EXPECT_EQ(first->GetComponent<Tenant>()->history, "in out in ");
  EXPECT_EQ(Scene::Current().ObjectCount(), objects);
}

TEST_F(SpawnPoolTest, ReplacesAnIdleCopyThatWasDestroyed) {
  const auto source = Author("Tenant: {}");
  const auto pool = SpawnPool::Create("pieces", SceneObject::Create("owner"));
  const auto first = pool->Spawn(source);
  pool->Despawn(first);
  // The pool still holds this copy as idle when it dies, so the next Spawn has to pass over it and
  // make a new one.
  first->DestroyImmediate();
  EXPECT_EQ(pool->TemplateOf(pool->Spawn(source)), source);
  EXPECT_EQ(pool->SpawnedCount(), 1);
}

// A trim keeps the copies put back last, which are handed out again, and leaves the copies out alone.
TEST_F(SpawnPoolTest, ATrimDestroysTheCopiesThatWaitedLongestAndKeepsReusingTheRest) {
  const auto source = Author("Tenant: {}");
  const auto other = Author("{}");
  const auto pool = SpawnPool::Create("pieces", SceneObject::Create("owner"));
  std::vector<Ref<SceneObject>> out;
  for (int i = 0; i < 5; ++i) out.push_back(pool->Spawn(source));
  const auto unrelated = pool->Spawn(other);
  pool->Despawn(unrelated);
  // Copies 0 to 3 go back in that order, so 0 has waited longest; copy 4 stays out.
  for (int i = 0; i < 4; ++i) pool->Despawn(out[i]);
  const int objects = Scene::Current().ObjectCount();

  pool->TrimIdle(source, 2);
  StepFrames();
  EXPECT_EQ(pool->IdleCount(source), 2);
  EXPECT_EQ(Scene::Current().ObjectCount(), objects - 2);
  EXPECT_FALSE(out[0]);
  EXPECT_FALSE(out[1]);
  EXPECT_TRUE(pool->IsSpawned(out[4]));
  EXPECT_EQ(pool->IdleCount(other), 1) << "another template's copies stay";

  // The last one put back comes out first: 3, then 2.
  EXPECT_EQ(pool->Spawn(source), out[3]);
  EXPECT_EQ(pool->Spawn(source), out[2]);
  EXPECT_EQ(Scene::Current().ObjectCount(), objects - 2) << "no copy was made while idle ones waited";
  EXPECT_EQ(pool->SpawnedCount(), 3);
  // Nothing is idle any more, and trimming to zero must not reach the three that are out: 4, 3 and
  // 2.
  pool->TrimIdle(source, 0);
  EXPECT_EQ(pool->SpawnedCount(), 3);
}

}  // namespace
}  // namespace tobrin
