/*
 * Declares the requests by which the game fetches what the service has decided for it, with their
 * parameters and results. Configuration and asset bundles are asked for with the version already
 * held, scheduled features with the meta-data versions the game accepts, and A/B tests with the
 * supported hashes. The older features request uses aliases of the scheduled-feature structs, so
 * its messages change whenever those do.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"

// What the service decides for the game: configuration, the schedule of live features, asset bundles and A/B tests.
namespace tobrin::cloud {

struct AbTestsGetParameters {
  static void Describe(TypeBuilder<AbTestsGetParameters>& type);
  // Absent and empty are different states: an empty vector is a list without tests, an absent one
  // is no list.
  std::optional<std::vector<std::string>> Running;
  std::optional<std::vector<std::string>> SupportedHashes;
  std::optional<Hashtable> TargetingParameters;
};

// One arm of a test. Config can be absent, for the control group or any other, so test it before
// reading.
struct AbTestGroupDTO {
  static void Describe(TypeBuilder<AbTestGroupDTO>& type);
  std::string Id;
  bool Control = false;
  std::optional<Hashtable> Config;
  std::string Name;
};

struct AbTestDTO {
  static void Describe(TypeBuilder<AbTestDTO>& type);
  std::string Id;
  std::string PublishId;
  int DefinitionVersion = 0;
  std::string DefinitionHash;
  std::string DefinitionName;
  // Optional, so a test can arrive without a group; AbTestInfoDTO has a plain vector instead,
  // which is merely empty in that case.
  std::optional<AbTestGroupDTO> Group;
};

struct AbTestsGetResult {
  static void Describe(TypeBuilder<AbTestsGetResult>& type);
  std::optional<std::vector<AbTestDTO>> Tests;
};

struct AbTestsGetInfoParameters {
  static void Describe(TypeBuilder<AbTestsGetInfoParameters>& type);
  std::optional<std::vector<std::string>> Ids;
  std::optional<std::vector<std::string>> Fields;
};

struct AbTestInfoDTO {
  static void Describe(TypeBuilder<AbTestInfoDTO>& type);
  std::string Id;
  std::string PublishId;
  // Optional here but a plain int in AbTestDTO, where a missing version can't be told from 0.
  std::optional<int> DefinitionVersion;
  std::string DefinitionHash;
  std::string DefinitionName;
  std::vector<AbTestGroupDTO> Groups;
};

struct AbTestsInfoResult {
  static void Describe(TypeBuilder<AbTestsInfoResult>& type);
  std::optional<std::vector<AbTestInfoDTO>> Tests;
};

struct AssetBundlesGetParameters {
  static void Describe(TypeBuilder<AssetBundlesGetParameters>& type);
  // Starts at 0, which is also where the Version of a fresh result starts.
  int Version = 0;  // of the list that the game holds
  std::optional<Hashtable> TargetingParameters;
};

struct AssetBundleDTO {
  static void Describe(TypeBuilder<AssetBundleDTO>& type);
  std::string URL;
  std::string Filename;
  std::string UpdatedAt;
  std::string ExternalId;
};

// Names one A/B test and the group in it, as a note attached to other content.
struct MetaDataAbTests {
  static void Describe(TypeBuilder<MetaDataAbTests>& type);
  std::string PublishId;
  std::string TestId;
  std::string GroupId;
};

// Goes with bundles, features and configuration alike, so a result can tell which tests had a part
// in it.
struct MetaData {
  static void Describe(TypeBuilder<MetaData>& type);
  std::vector<MetaDataAbTests> AbTests;
};

struct AssetBundlesGetResult {
  static void Describe(TypeBuilder<AssetBundlesGetResult>& type);
  int Version = 0;
  // The map is optional itself, so an answer without bundles data is distinct from one that lists
  // no bundles.
  std::optional<OrderedMap<std::string, AssetBundleDTO>> AssetBundles;  // by bundle name
  // The type is qualified because the member has the same name. Inside the struct, a plain
  // MetaData would change its meaning once the member is declared, which the language doesn't
  // allow.
  std::optional<cloud::MetaData> MetaData;
};

struct ScheduledFeaturesGetParameters {
  static void Describe(TypeBuilder<ScheduledFeaturesGetParameters>& type);
  // Says per type what the game can read. With {"race": 3}, version 3 is accepted for race, and
  // nothing is said of other types.
  std::optional<OrderedMap<std::string, int>> AcceptedVersions;  // meta-data version by feature type
  std::optional<Hashtable> TargetingParameters;
  std::optional<std::vector<std::string>> Running;  // ids of the activated features
};
using FeaturesGetParameters = ScheduledFeaturesGetParameters;

struct ScheduledFeatureDTO {
  static void Describe(TypeBuilder<ScheduledFeatureDTO>& type);
  std::string Id;
  std::string Type;
  std::string Name;
  // 64 bits wide, so it can go past 2147483647, where a 32-bit int ends. Keep that width when
  // doing sums with it.
  int64_t StartAt = 0;  // Unix time
  int64_t EndAt = 0;    // Unix time
  int MaxDuration = 0;
  int MinDuration = 0;
  // Free-form, with MetaVersion telling which layout to expect, so look at the version before
  // reading keys.
  std::optional<Hashtable> Meta;
  int MetaVersion = 0;
};
using FeatureDTO = ScheduledFeatureDTO;

// Sorts features into four lists of one element type. Each can be absent by itself, so a loop over
// them has to test each one first.
struct ScheduledFeaturesGetResult {
  static void Describe(TypeBuilder<ScheduledFeaturesGetResult>& type);
  std::optional<std::vector<ScheduledFeatureDTO>> Upcoming;
  std::optional<std::vector<ScheduledFeatureDTO>> Available;
  std::optional<std::vector<ScheduledFeatureDTO>> Unavailable;
  std::optional<std::vector<ScheduledFeatureDTO>> Unsupported;
  std::optional<cloud::MetaData> MetaData;
};
using FeaturesGetResult = ScheduledFeaturesGetResult;

struct ConfigurationGetParameters {
  static void Describe(TypeBuilder<ConfigurationGetParameters>& type);
  // Sent with the request, but the result has no version member of its own, unlike
  // AssetBundlesGetResult.
  int Version = 0;  // of the configuration in use
  std::optional<Hashtable> TargetingParameters;
};

struct ConfigurationGetResult {
  static void Describe(TypeBuilder<ConfigurationGetResult>& type);
  // Can be absent while MetaData is present, and the other way round, so don't infer one from the
  // other.
  std::optional<Hashtable> Configuration;
  std::optional<cloud::MetaData> MetaData;
};

using AbTestsGetRequest = DeviceRequest<"/game/v1/ab-tests/get", AbTestsGetParameters, AbTestsGetResult>;
using AbTestsInfoRequest = DeviceRequest<"/game/v1/ab-tests/info", AbTestsGetInfoParameters, AbTestsInfoResult>;
using AssetBundlesGetRequest =
    DeviceRequest<"/game/v1/asset-bundles/get", AssetBundlesGetParameters, AssetBundlesGetResult>;
using FeaturesGetRequest = DeviceRequest<"/game/v1/features/get", FeaturesGetParameters, FeaturesGetResult>;
using ConfigurationGetRequest =
    DeviceRequest<"/game/v3/configuration/get", ConfigurationGetParameters, ConfigurationGetResult>;
using ScheduledFeaturesGetRequest =
    DeviceRequest<"/game/v3/scheduled-features/get", ScheduledFeaturesGetParameters, ScheduledFeaturesGetResult>;

}  // namespace tobrin::cloud
