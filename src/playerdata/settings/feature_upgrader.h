#pragma once

#include <functional>

#include "base/json.h"
#include "platform/analytics/analytics.h"

// Brings the stored feature state of older versions of the game to the current form. Before version 1 each of four
// features kept its own record at the top of the private table.
namespace tobrin::playerdata {

struct FeatureManagerDataUpgrader {
  enum class UpgradeResult { None = 0, Success = 1, UpgradeFailure = 2, VersionFailure = 3 };

  // In place; a failed or wrong step restores the table as it was. `upgrader` replaces the built-in step. The events
  // go to `analytics` when there is one.
  static UpgradeResult UpgradeFeatureManager(Hashtable privateSettings, std::function<bool(Hashtable)> upgrader = {},
                                             IAnalytics* analytics = nullptr);
  // 0 without "fmps" or without its "sv"; a value that is no number is an InvalidCastError.
  static int GetFeatureManagerPersistableStateSerializedVersion(const Hashtable& privateSettings);
  static int GetFeatureManagerPersistableStateSerializingVersion() { return 1; }
  static bool UpgradeFeatureManagerPersistableState(Hashtable root, int fromVersion, int toVersion,
                                                    IAnalytics* analytics = nullptr);
  static void CopyHashtable(const Hashtable& from, Hashtable to);
};

struct FeatureManagerDataUpgrader0To1 {
  static void UpgradeFeatureManagerPersistableState0To1(Hashtable root);
};

// "errorReportingFeatureUpgradeException" and "errorReportingFeatureUpgradeVersionEvent".
struct FeatureUpgradeExceptionEvent {
  static void Describe(TypeBuilder<FeatureUpgradeExceptionEvent>& type);
  RequiredParam<std::string> Exception;
  RequiredParam<std::string> Stacktrace;
  RequiredParam<int> FromVersion;
  RequiredParam<int> ToVersion;
};

struct FeatureUpgradeVersionErrorEvent {
  static void Describe(TypeBuilder<FeatureUpgradeVersionErrorEvent>& type);
  RequiredParam<int> FromVersion;
  RequiredParam<int> ToVersion;
  RequiredParam<int> ResultVersion;
  RequiredParam<int> TargetVersion;
};

}  // namespace tobrin::playerdata
