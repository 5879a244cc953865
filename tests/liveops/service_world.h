/*
 * Composes the feature framework through its builder with a save game, a client and a running
 * service, and gives tests the two moves they need: publish a schedule, then bring the game back
 * to the foreground. Publishing alone changes only the service's side. The return fetches from the
 * service, hands the result over and raises the transition event. The parts are members that refer
 * to one another, which makes their declaration order part of the set-up.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/client.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "fixtures/platform/running_service.h"
#include "liveops/composition/feature_manager_system.h"
#include "liveops/feature_world.h"
#include "views/animation/transition_animation.h"

namespace tobrin::liveops {

// A device without any downloaded bundle.
struct NoBundles : cloud::IAssetBundleDownloader, cloud::IAvailableAssetBundleHandler {
  bool IsAssetBundleCached(const std::string&) const override { return false; }
  Routine DownloadAssetBundle(std::string, std::string, EnumeratorResult<cloud::DownloadResult>,
                              cloud::ProgressCallback) override {
    // The co_return makes this a coroutine that finishes without setting the result or reporting
    // progress.
    co_return;
  }
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  const cloud::AssetBundleList& AvailableAssetBundles() const override { return list; }
  cloud::AssetBundleList list;
};

// The game's feature framework as the boot composes it, over a new device's save game, against the real local service.
struct FeaturesAgainstTheServiceWorld : testing::Test {
  explicit FeaturesAgainstTheServiceWorld(std::vector<HandlerPtr> handlers) {
    // The same bundles object is passed twice because it fills both roles, downloader and handler
    // of available bundles.
    system = FeatureManagerSystemBuilder::Build(game.timeTracker, getters, *client.core.targetingParametersHandler,
                                                game.analytics, bundles, bundles, game.store, syncPoints,
                                                game.lifeCycle, client.requests, *client.core.cloudResponseEvents,
                                                client.synchronizer, std::make_shared<FakeScheduler>());
    manager = std::dynamic_pointer_cast<FeatureManager>(system.featureManager);
    manager->RegisterFeatureHandlers(handlers);
  }
  // Runs before the members are destroyed, so the instance is reset while the client, game and
  // service it was built on still exist.
  ~FeaturesAgainstTheServiceWorld() override { FeatureManager::ResetInstance(); }

  void Schedule(std::string_view document) {
    server.service.ReplaceDocument("Service/Schedule", ParseJson(document).AsMap());
  }

  // A return to the game: the schedule is fetched, and handed over as the map does when the clouds cover the screen.
  void ReturnToTheGame() {
    bool isOver = false;
    // Subscribed before the foreground call, so that a completion raised during that call still
    // sets the flag.
    const Subscription waiting = client.synchronizer.SynchronizationCompleted.Subscribe([&] { isOver = true; });
    handler.ApplicationEnterForeground();
    server.StepUntil([&] { return isOver; });
    client.synchronizer.Deliver();
    views::TransitionAnimation::OnAnyTransitionIn.Raise();
  }

  FeatureWorld::Registration types;  // before anything that starts a worker
  FreshPreferences freshPreferences;
  RunningService server;
  cloud::Client client;
  SaveGame game;
  playerdata::UserSettingsGetterFactory getters{game.store};
  NoBundles bundles;
  std::shared_ptr<views::UIViewManager> views =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, false, 20, 0.3f);
  // Built from what views points to, so it must stay below views; getters needs game above it in
  // the same way.
  FeatureSyncPoints syncPoints{*views};
  cloud::CloudSynchronizationHandler handler{client.synchronizer, game.lifeCycle, *client.device.deviceRegistrator};
  FeatureManagerSystem system;
  std::shared_ptr<FeatureManager> manager;
};

}  // namespace tobrin::liveops
