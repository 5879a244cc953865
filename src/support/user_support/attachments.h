#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/type_builder.h"
#include "economy/inventory/inventory_item.h"

namespace tobrin::economy {
class IInventoryManager;
}  // namespace tobrin::economy
namespace tobrin::features {
class CelebrationManager;
}  // namespace tobrin::features
namespace tobrin::playerdata {
class IUserSettings;
}  // namespace tobrin::playerdata

// Which items support may grant, and how claimed ones reach the player.
namespace tobrin::support::UserSupport {

// One kind of attachment, described for the tools of the support team.
struct AttachmentData : IJsonSerializationCallback {
  enum class DisplayType { number = 0, boolean = 1, time = 2 };
  static void Describe(TypeBuilder<AttachmentData>& type);

  void PreSerialize() override;
  void PostDeserialize() override {}

  std::string GameEnum;  // the name in messages: an inventory item, or "AdsOff"
  std::string Name;
  std::string Description;
  int DisplayGroup = 0;
  std::string DisplayGroupName;
  int MaxAmount = 500;
  DisplayType Type = DisplayType::number;
  std::string TypeValue;
};

class ISupportedAttachments {
 public:
  virtual ~ISupportedAttachments() = default;
  virtual std::vector<std::string> GetSupportedAttachments() const = 0;
  virtual std::vector<AttachmentData> GetAttachmentData() const = 0;
};

// "AdsOff" first, then the game's own kinds.
class DefaultSupportedAttachments final : public ISupportedAttachments {
 public:
  explicit DefaultSupportedAttachments(const ISupportedAttachments* game = nullptr);
  std::vector<std::string> GetSupportedAttachments() const override;
  std::vector<AttachmentData> GetAttachmentData() const override { return data; }

 private:
  std::vector<AttachmentData> data;
};

// The items of this game that support may send.
class SupportedAttachments final : public ISupportedAttachments {
 public:
  static constexpr int OtherGroup = 0;
  static constexpr int Tournament = 1;
  static constexpr int Boosters = 2;

  SupportedAttachments();
  std::vector<std::string> GetSupportedAttachments() const override { return names; }
  std::vector<AttachmentData> GetAttachmentData() const override { return data; }

 private:
  std::vector<std::string> names;
  std::vector<AttachmentData> data;
};

class IAttachmentsListener {
 public:
  virtual ~IAttachmentsListener() = default;
  // The items are the player's when this returns; the callback comes once their celebration has ended.
  virtual void AttachmentClaimed(std::vector<economy::ItemAmount> attachments,
                                 std::function<void()> claimedCelebrationCompleteCallback) = 0;
  virtual void AdsOffClaimed() = 0;
};

class AttachmentsListener final : public IAttachmentsListener, public Object {
 public:
  static constexpr std::string_view kAnalyticsTag = "UserSupportAttachment";

  AttachmentsListener(playerdata::IUserSettings& userSettings, economy::IInventoryManager& inventory,
                      std::shared_ptr<features::CelebrationManager> celebrations);

  // Adds every item of at least 1 at once, in the frame of the answer that claimed them, and only then celebrates.
  void AttachmentClaimed(std::vector<economy::ItemAmount> attachments,
                         std::function<void()> claimedCelebrationCompleteCallback) override;
  // The paying flag is saved with the store at once, before the service hears of the claim.
  void AdsOffClaimed() override;

 private:
  playerdata::IUserSettings& userSettings;
  economy::IInventoryManager& inventory;
  std::shared_ptr<features::CelebrationManager> celebrations;
};

// The developer console's hand-out of a support gift, which asks no server: Coin 200, ExtraMoves 2 and TicketSilver 2.
struct ClaimAttachmentsCommand {
  static void Describe(TypeBuilder<ClaimAttachmentsCommand>& type);
  static void Claim();
};

}  // namespace tobrin::support::UserSupport
