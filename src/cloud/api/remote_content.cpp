/*
 * Ties the messages for configuration, scheduled features, asset bundles and A/B tests to their
 * JSON keys. The spelling of the keys varies between these messages, so copy it from the string
 * and don't derive it from the member name. The requests for content that can be targeted send
 * `targetingParameters`, and several results share the `metaData` block.
 */
#include "cloud/api/remote_content.h"

namespace tobrin::cloud {

void AbTestsGetParameters::Describe(TypeBuilder<AbTestsGetParameters>& type) {
  using T = AbTestsGetParameters;
  type.Json("running", &T::Running).Json("supportedHashes", &T::SupportedHashes);
  type.Json("targetingParameters", &T::TargetingParameters);
}

void AbTestGroupDTO::Describe(TypeBuilder<AbTestGroupDTO>& type) {
  using T = AbTestGroupDTO;
  // This layout serves both the single `group` of a test and the `groups` list of a test's info.
  type.Json("_id", &T::Id).Json("control", &T::Control).Json("config", &T::Config).Json("name", &T::Name);
}

void AbTestDTO::Describe(TypeBuilder<AbTestDTO>& type) {
  using T = AbTestDTO;
  type.Json("_id", &T::Id).Json("publishId", &T::PublishId).Json("definitionVersion", &T::DefinitionVersion);
  // `group` is one object here: the answer to the get request has room for a single group per
  // test.
  type.Json("definitionHash", &T::DefinitionHash).Json("definitionName", &T::DefinitionName).Json("group", &T::Group);
}

void AbTestsGetResult::Describe(TypeBuilder<AbTestsGetResult>& type) { type.Json("tests", &AbTestsGetResult::Tests); }

void AbTestsGetInfoParameters::Describe(TypeBuilder<AbTestsGetInfoParameters>& type) {
  // `fields` goes next to `ids` and is a list of strings as well, so the two are easily swapped
  // without a compile error.
  type.Json("ids", &AbTestsGetInfoParameters::Ids).Json("fields", &AbTestsGetInfoParameters::Fields);
}

void AbTestInfoDTO::Describe(TypeBuilder<AbTestInfoDTO>& type) {
  using T = AbTestInfoDTO;
  type.Json("_id", &T::Id).Json("publishId", &T::PublishId).Json("definitionVersion", &T::DefinitionVersion);
  // `groups` is a list, where AbTestDTO has the single `group`. The other keys are the same in
  // both.
  type.Json("definitionHash", &T::DefinitionHash).Json("definitionName", &T::DefinitionName).Json("groups", &T::Groups);
}

void AbTestsInfoResult::Describe(TypeBuilder<AbTestsInfoResult>& type) {
  type.Json("tests", &AbTestsInfoResult::Tests);
}

void AssetBundlesGetParameters::Describe(TypeBuilder<AssetBundlesGetParameters>& type) {
  using T = AssetBundlesGetParameters;
  type.Json("version", &T::Version).Json("targetingParameters", &T::TargetingParameters);
}

void AssetBundleDTO::Describe(TypeBuilder<AssetBundleDTO>& type) {
  using T = AssetBundleDTO;
  // These keys start with a capital, unlike the camel case of the result around them. `updatedAt`
  // would be a different key from `UpdatedAt`.
  type.Json("URL", &T::URL).Json("Filename", &T::Filename).Json("UpdatedAt", &T::UpdatedAt);
  type.Json("ExternalId", &T::ExternalId);
}

void MetaDataAbTests::Describe(TypeBuilder<MetaDataAbTests>& type) {
  using T = MetaDataAbTests;
  // Refers to the test and the group by id alone; the names and the group's config aren't repeated
  // here.
  type.Json("publishId", &T::PublishId).Json("testId", &T::TestId).Json("groupId", &T::GroupId);
}

void MetaData::Describe(TypeBuilder<MetaData>& type) { type.Json("abTests", &MetaData::AbTests); }

void AssetBundlesGetResult::Describe(TypeBuilder<AssetBundlesGetResult>& type) {
  using T = AssetBundlesGetResult;
  // `assetBundles` is an object keyed by bundle name, not an array, so the name is found in the
  // key and not among the bundle's own fields.
  type.Json("version", &T::Version).Json("assetBundles", &T::AssetBundles).Json("metaData", &T::MetaData);
}

void ScheduledFeaturesGetParameters::Describe(TypeBuilder<ScheduledFeaturesGetParameters>& type) {
  using T = ScheduledFeaturesGetParameters;
  // `acceptedVersions` is an object from feature type to number, for example {"race": 3} for a
  // type called race whose meta-data version is 3.
  type.Json("acceptedVersions", &T::AcceptedVersions).Json("targetingParameters", &T::TargetingParameters);
  type.Json("running", &T::Running);
}

void ScheduledFeatureDTO::Describe(TypeBuilder<ScheduledFeatureDTO>& type) {
  using T = ScheduledFeatureDTO;
  // The key is `id` without an underscore, where the A/B test messages have `_id`.
  type.Json("id", &T::Id).Json("type", &T::Type).Json("name", &T::Name).Json("startAt", &T::StartAt);
  type.Json("endAt", &T::EndAt).Json("maxDuration", &T::MaxDuration).Json("minDuration", &T::MinDuration);
  type.Json("meta", &T::Meta).Json("metaVersion", &T::MetaVersion);
}

void ScheduledFeaturesGetResult::Describe(TypeBuilder<ScheduledFeaturesGetResult>& type) {
  using T = ScheduledFeaturesGetResult;
  // The four lists have the same element layout, so just the key tells in which state a feature
  // is.
  type.Json("upcoming", &T::Upcoming).Json("available", &T::Available).Json("unavailable", &T::Unavailable);
  type.Json("unsupported", &T::Unsupported).Json("metaData", &T::MetaData);
}

void ConfigurationGetParameters::Describe(TypeBuilder<ConfigurationGetParameters>& type) {
  using T = ConfigurationGetParameters;
  type.Json("version", &T::Version).Json("targetingParameters", &T::TargetingParameters);
}

void ConfigurationGetResult::Describe(TypeBuilder<ConfigurationGetResult>& type) {
  using T = ConfigurationGetResult;
  // `configuration` is a free-form table, so its keys are not checked against anything described
  // here.
  type.Json("configuration", &T::Configuration).Json("metaData", &T::MetaData);
}

}  // namespace tobrin::cloud
