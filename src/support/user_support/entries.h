#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/math.h"
#include "base/routine.h"
#include "cloud/delivery/url_cacher.h"
#include "engine/scene/component.h"
#include "support/user_support/model.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"

// The lines of the conversation: a message's text with its date and gift, an image, a document, a backup, and the
// greeting at the top. Each lays itself out for the width that the list gives it.
namespace tobrin::support::UserSupport::View {

class IConversationEntry {
 public:
  virtual ~IConversationEntry() = default;
  Event<IConversationEntry&> Selected;
  virtual void Render(Model::MessagePtr message, float renderWidth) = 0;
  virtual Model::MessagePtr GetMessage() const = 0;
};

class IFileAttachmentEntry {
 public:
  virtual ~IFileAttachmentEntry() = default;
  std::optional<Model::FileAttachment> FileAttachment;
};

// The date of a message as "just now" or "3 days ago" in the player's language; nothing for a date that does not read
// or is long past.
std::optional<std::string> PrettyDateOf(const std::string& createdAt);

// The gift of a support message: a box to tap while something is unclaimed, a check mark once it was claimed.
class MessageAttachmentRenderer final : public Component {
 public:
  static void Describe(TypeBuilder<MessageAttachmentRenderer>& type);
  Event<> AttachmentClicked;

  void Render(std::vector<Model::Attachment> list);
  void MarkAsClaimed();

  Ref<SceneObject> checkmark;
  Ref<SceneObject> gift;

 private:
  void Clicked();

  std::vector<Model::Attachment> attachments;
  bool tappable = false;
};

// Switches between the translation and the message as written.
class Toggle final : public Component {
 public:
  static void Describe(TypeBuilder<Toggle>& type);
  Event<Toggle&> Toggled;

  bool IsOn() const { return on; }
  void SetIsOn(bool value);
  void SetMode();

  Ref<SceneObject> onImage;
  Ref<SceneObject> offImage;

 private:
  void OnFirstFrame() override { Redraw(); }
  void Redraw();
  void Clicked();

  bool on = false;
};

class MessageRenderer final : public Component, public IConversationEntry {
 public:
  static void Describe(TypeBuilder<MessageRenderer>& type);
  Event<Toggle&> Toggled;
  Event<const Model::Message&> AttachmentClicked;

  void Render(Model::MessagePtr message, float renderWidth) override;
  Model::MessagePtr GetMessage() const override { return message; }
  void Layout();

  Ref<UILabel> messageLabel;
  Ref<UILabel> dateLabel;
  Ref<UIElement> background;                           // the bubble behind the text, which grows with it
  Ref<Toggle> translateButton;                         // only in entries addressed to the player
  Ref<MessageAttachmentRenderer> attachmentsRenderer;  // the same
  Vec2 margins{60, 70};
  bool UseAutoTranslatedField = false;

 private:
  void OnTranslateToggled(Toggle& toggle) { Toggled.Raise(toggle); }
  std::string LabelText() const;

  Model::MessagePtr message;
  float renderWidth = 0;
};

class GreetingMessageRenderer final : public Component {
 public:
  static void Describe(TypeBuilder<GreetingMessageRenderer>& type);
  void GreetUser(const std::optional<std::string>& name);

  Ref<UILabel> label;
};

// A document or a film from support, with the icon of its kind.
class FileMessageRenderer final : public Component, public IConversationEntry, public IFileAttachmentEntry {
 public:
  static void Describe(TypeBuilder<FileMessageRenderer>& type);
  void Render(Model::MessagePtr message, float renderWidth) override;
  // A file entry stands for its file, not for a message.
  Model::MessagePtr GetMessage() const override;

  Ref<UITextureQuad> iconRenderer;
  Ref<UILabel> nameLabel;

 private:
  void Clicked() { Selected.Raise(*this); }
};

// A picture from support, or the player's own, loaded through the cache of support's pictures.
class ImageMessageRenderer final : public Component, public IConversationEntry, public IFileAttachmentEntry {
 public:
  static constexpr float MARGIN_WIDTH = 25;
  static void Describe(TypeBuilder<ImageMessageRenderer>& type);

  void Render(Model::MessagePtr message, float renderWidth) override;
  Model::MessagePtr GetMessage() const override { return message; }
  std::shared_ptr<Texture> GetTexture() const { return image; }
  void SetUrlCacher(cloud::IUrlCacherFactory* factory) { urlCacherFactory = factory; }

  Ref<UITextureQuad> imageQuad;
  Ref<SceneObject> loadingIndicator;
  Ref<UILabel> dateLabel;
  Vec2 maxImageSize{360, 300};

 private:
  Routine LoadImage(std::string url, std::shared_ptr<cloud::IUrlCacher> cacher);
  void ShowImage();
  void ImageClicked() { Selected.Raise(*this); }

  Model::MessagePtr message;
  std::shared_ptr<Texture> image;
  cloud::IUrlCacherFactory* urlCacherFactory = nullptr;
  float renderWidth = 0;
};

// A backup that support offers, in its state: waiting, applied or dismissed.
class BackupMessageRenderer final : public Component, public IConversationEntry {
 public:
  static constexpr float MARGIN_WIDTH = 25;
  static void Describe(TypeBuilder<BackupMessageRenderer>& type);

  void Render(Model::MessagePtr message, float renderWidth) override;
  Model::MessagePtr GetMessage() const override { return message; }

  Ref<UIElement> pendingPivot;
  Ref<UIElement> appliedPivot;
  Ref<UIElement> dismissedPivot;

 private:
  void SelectedClicked() { Selected.Raise(*this); }

  Model::MessagePtr message;
  float renderWidth = 0;
};

}  // namespace tobrin::support::UserSupport::View
