/*
 * Draws the entries of a support conversation and the gift and switch inside them. Render gives an
 * entry its content, and the parts are then sized and placed from measured elements. Taps travel
 * upward: the gift raises AttachmentClicked, and the message entry raises its own with the
 * message. Pictures come later than Render, through a routine that fills the cache, decodes the
 * file and then shows the quad.
 */
#include "support/user_support/entries.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/assets/resources.h"
#include "engine/input/box_collider.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"

namespace tobrin::support::UserSupport::View {
namespace {

// Fits a picture inside the quad's box, keeping its shape.
void FitInto(UITextureQuad& quad, const Texture& texture, Vec2 box) {
  const Vec2 size(static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
  // A texture without extent would mean a division by zero below, so the element keeps its size.
  if (size.x <= 0 || size.y <= 0) return;
  // The tighter axis decides: 200 x 100 in a 100 x 100 box gives min(0.5, 1) = 0.5, so 100 x 50.
  // Small pictures grow: 50 x 25 gives min(2, 4) = 2 and again 100 x 50.
  const float scale = std::min(box.x / size.x, box.y / size.y);
  if (const Ref<UIElement> element = GetElement(quad)) element->SetSize(size * scale);
}

void SetDate(UILabel* label, const std::string& createdAt) {
  if (!label) return;
  // A date that does not parse leaves the label's present text.
  if (const auto date = PrettyDateOf(createdAt)) label->SetText(*date);
}

}  // namespace

std::optional<std::string> PrettyDateOf(const std::string& createdAt) {
  const auto date = DateTime::TryParse(createdAt);
  if (!date) return std::nullopt;
  // A time with its zone reads as UTC; the player's clock is local.
  return views::L::FormatPrettyDate(date->Kind() == DateTimeKind::Utc ? date->ToLocalTime() : *date);
}

void MessageAttachmentRenderer::Describe(TypeBuilder<MessageAttachmentRenderer>& type) {
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.View.MessageAttachmentRenderer")
      .Field("checkmark", &MessageAttachmentRenderer::checkmark)
      .Field("gift", &MessageAttachmentRenderer::gift)
      .Handler("Clicked", &MessageAttachmentRenderer::Clicked);
}

void MessageAttachmentRenderer::Clicked() {
  // The collider may be absent, so the flag also keeps out taps on an empty or claimed list.
  if (tappable) AttachmentClicked.Raise();
}

void MessageAttachmentRenderer::Render(std::vector<Model::Attachment> list) {
  attachments = std::move(list);
  // Starts from a blank state, so an entry rendered again keeps no gift, checkmark or tap from its
  // earlier list.
  SetShown(gift, false);
  SetShown(checkmark, false);
  const Ref<BoxCollider> collider = Owner().GetComponent<BoxCollider>();
  if (collider) collider->SetEnabled(false);
  tappable = false;
  if (attachments.empty()) return;
  SetShown(gift, true);
  // One claimed attachment counts for the whole list: the gift stays visible with its checkmark,
  // but cannot be tapped.
  if (std::ranges::any_of(attachments, &Model::Attachment::Claimed)) {
    SetShown(checkmark, true);
    return;
  }
  tappable = true;
  if (collider) collider->SetEnabled(true);
}

void MessageAttachmentRenderer::MarkAsClaimed() {
  if (!attachments.empty()) SetShown(checkmark, true);
}

void Toggle::Describe(TypeBuilder<Toggle>& type) {
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.View.Toggle")
      .Field("onImage", &Toggle::onImage)
      .Field("offImage", &Toggle::offImage)
      .Handler("Clicked", &Toggle::Clicked);
}

// Raises nothing, unlike Clicked, so Layout can set the switch without this passing for a tap.
void Toggle::SetIsOn(bool value) {
  on = value;
  Redraw();
}

void Toggle::SetMode() {
  on = !on;
  Redraw();
}

void Toggle::Redraw() {
  SetShown(onImage, on);
  SetShown(offImage, !on);
}

void Toggle::Clicked() {
  on = !on;
  Redraw();
  Toggled.Raise(*this);
}

void MessageRenderer::Describe(TypeBuilder<MessageRenderer>& type) {
  using T = MessageRenderer;
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.View.MessageRenderer")
      .Field("messageLabel", &T::messageLabel)
      .Field("dateLabel", &T::dateLabel)
      .Field("background", &T::background, MayBeEmpty{})
      .Field("translateButton", &T::translateButton, MayBeEmpty{})
      .Field("attachmentsRenderer", &T::attachmentsRenderer, MayBeEmpty{})
      .Field("margins", &T::margins);
}

// Needs a message. Only what support wrote is swapped for its translation; text from other senders
// shows as written.
std::string MessageRenderer::LabelText() const {
  if (UseAutoTranslatedField && message->Sender == "support") return message->GetTranslatedMessageBodyOrDefault();
  return message->Body;
}

// The message must not be null: Layout would accept that, but the date is read from it without a
// check.
void MessageRenderer::Render(Model::MessagePtr newMessage, float width) {
  message = std::move(newMessage);
  renderWidth = width;
  if (translateButton) {
    // Removed before it is added, so that rendering again does not leave two subscriptions for one
    // tap.
    translateButton->Toggled.Remove(this, &MessageRenderer::OnTranslateToggled);
    translateButton->Toggled.Add(this, &MessageRenderer::OnTranslateToggled);
  }
  Layout();
  if (attachmentsRenderer) {
    attachmentsRenderer->AttachmentClicked.Clear();
    // Reads the message when the tap comes, so it passes on the one rendered last.
    attachmentsRenderer->AttachmentClicked.Add(this, [this] { AttachmentClicked.Raise(*message); });
    attachmentsRenderer->Render(message->Attachments);
  }
  SetDate(dateLabel.Get(), message->CreatedAt);
}

void MessageRenderer::Layout() {
  if (!message || !messageLabel) return;
  const Ref<UIElement> labelElement = GetElement(*messageLabel);
  // Stays at least 1 wide, even when the margins use up the whole width.
  const float labelWidth = std::max(renderWidth - margins.x, 1.0f);
  if (labelElement) labelElement->SetSize({labelWidth, labelElement->Size().y});
  messageLabel->SetText(LabelText());
  float toggleHeight = 0;
  if (translateButton) {
    // Without a translation the switch is hidden and its height stays 0, which also skips its
    // placement below.
    const bool translated = message->HasTranslatedMessageBody();
    translateButton->Owner().SetActive(translated);
    if (translated) {
      translateButton->SetIsOn(UseAutoTranslatedField);
      toggleHeight = GetElementSize(*translateButton).y;
    }
  }
  // Width and text have just changed, so the geometry is rebuilt before the height that the whole
  // layout rests on is read.
  messageLabel->UpdateGeometry();
  const float labelHeight = GetElementSize(*messageLabel).y;
  const float dateHeight = dateLabel ? GetElementSize(*dateLabel).y : 0;
  // With a label 60 high, a date of 20, a switch of 30 and margins.y of 20, the entry is 30 + 20 +
  // 20 + 60 = 130 high. The bubble is 60 + 10 = 70 high and sits at 65 - 35 = 30, so its top meets
  // the entry's top at 65. The row under it lands at 30 - 35 - 10 - 4 = -19.
  const float height = toggleHeight + margins.y + dateHeight + labelHeight;
  if (const Ref<UIElement> own = GetElement(*this)) own->SetSizeAndDoLayout({margins.x + labelWidth, height});
  // Top down: the bubble with the text, then the date and the translation switch under it.
  const float bubbleHeight = labelHeight + margins.y / 2;
  const float bubbleY = height / 2 - bubbleHeight / 2;
  if (background) {
    background->SetSize({labelWidth + margins.x / 2, bubbleHeight});
    const Vec3 at = background->Owner().LocalPosition();
    background->Owner().SetLocalPosition({at.x, bubbleY, at.z});
    const Vec3 text = messageLabel->Owner().LocalPosition();
    // Here the background has taken the bubble's height, so the text goes to its parent's zero;
    // without a background the text itself moves there.
    messageLabel->Owner().SetLocalPosition({text.x, 0, text.z});
  } else {
    const Vec3 text = messageLabel->Owner().LocalPosition();
    messageLabel->Owner().SetLocalPosition({text.x, bubbleY, text.z});
  }
  const float underY = bubbleY - bubbleHeight / 2 - dateHeight / 2 - 4;
  if (dateLabel) {
    const Vec3 at = dateLabel->Owner().LocalPosition();
    dateLabel->Owner().SetLocalPosition({at.x, underY, at.z});
  }
  if (translateButton && toggleHeight > 0) {
    const Vec3 at = translateButton->Owner().LocalPosition();
    translateButton->Owner().SetLocalPosition({at.x, underY, at.z});
  }
  if (attachmentsRenderer) {
    const Vec3 at = attachmentsRenderer->Owner().LocalPosition();
    attachmentsRenderer->Owner().SetLocalPosition({at.x, bubbleY, at.z});
  }
}

void GreetingMessageRenderer::Describe(TypeBuilder<GreetingMessageRenderer>& type) {
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.ViewComponents.GreetingMessageRenderer")
      .Field("label", &GreetingMessageRenderer::label);
}

void GreetingMessageRenderer::GreetUser(const std::optional<std::string>& name) {
  if (!label) return;
  // Without a name the greeting reads "Hello!", not "Hello !".
  const std::string text = name && !name->empty() ? label->Text() : Replace(label->Text(), " [Username]", "");
  // The label's own text is the template, so once a name is put in, the placeholder is gone and a
  // later call finds nothing to replace.
  label->SetText(Replace(text, "[Username]", name.value_or("")));
}

void FileMessageRenderer::Describe(TypeBuilder<FileMessageRenderer>& type) {
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.ViewComponents.FileAttachments.FileMessageRenderer")
      .Field("iconRenderer", &FileMessageRenderer::iconRenderer)
      .Field("nameLabel", &FileMessageRenderer::nameLabel, MayBeEmpty{})
      .Handler("Clicked", &FileMessageRenderer::Clicked);
}

void FileMessageRenderer::Render(Model::MessagePtr, float) {
  if (!FileAttachment || !iconRenderer) return;
  const std::string path = Model::FileAttachment::GetIconPathForMimeType(FileAttachment->Type);
  if (path.empty()) return;
  if (const auto texture = Resources::Load<Texture>(path)) {
    // Measured before FitInto resizes the element, since this size is the box to fit.
    const Vec2 box = GetElementSize(*iconRenderer);
    iconRenderer->SetTexture(texture);
    FitInto(*iconRenderer, *texture, box);
  }
  if (nameLabel) {
    // Shows the last part only: "logs/game.txt" gives "game.txt", and an address without a slash
    // is shown whole.
    const size_t slash = FileAttachment->Url.find_last_of('/');
    nameLabel->SetText(slash == std::string::npos ? FileAttachment->Url : FileAttachment->Url.substr(slash + 1));
  }
}

Model::MessagePtr FileMessageRenderer::GetMessage() const {
  throw Error("A file entry stands for its file, not for a message.");
}

void ImageMessageRenderer::Describe(TypeBuilder<ImageMessageRenderer>& type) {
  using T = ImageMessageRenderer;
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.ViewComponents.FileAttachments.ImageMessageRenderer")
      .Field("imageQuad", &T::imageQuad)
      .Field("loadingIndicator", &T::loadingIndicator)
      .Field("dateLabel", &T::dateLabel, MayBeEmpty{})
      .Field("maxImageSize", &T::maxImageSize)
      .Handler("ImageClicked", &T::ImageClicked);
}

void ImageMessageRenderer::Render(Model::MessagePtr newMessage, float width) {
  message = std::move(newMessage);
  renderWidth = width;
  if (const Ref<UIElement> own = GetElement(*this)) own->SetSize({renderWidth, own->Size().y});
  if (message) SetDate(dateLabel.Get(), message->CreatedAt);
  SetShown(loadingIndicator, true);
  // An entry rendered again must not show its earlier picture while the new one is on its way.
  SetShown(imageQuad, false);
  const auto cacher = urlCacherFactory ? urlCacherFactory->Create() : nullptr;
  // Only a secure address is loaded; anything else that the network sends keeps the indicator.
  if (!FileAttachment || !cacher || !FileAttachment->HasSecureUrl()) return;
  FiberCtrl::Pool().Run(LoadImage(FileAttachment->Url, cacher));
}

// Both parameters are taken by value and live in the routine's own frame, since Render can return
// before the load ends.
Routine ImageMessageRenderer::LoadImage(std::string url, std::shared_ptr<cloud::IUrlCacher> cacher) {
  const EnumeratorResult<bool> cached;
  co_yield cacher->Cache(url, cached);
  // When caching fails, the indicator stays and the quad remains hidden.
  if (!cached.Value()) co_return;
  // Unpacked on a worker: a long conversation with many pictures opens at once, and each picture follows.
  const auto load = TextureLoad::Start(cacher->GetCachePath(url));
  co_yield load;
  image = load->Take();
  if (image) {
    ShowImage();
    co_return;
  }
  // What came is no whole picture: it stays on its way, and leaves the cache so that the next showing fetches it again.
  ReportWarning(fmt::format("The support picture of {} came damaged and has been dropped from the cache.", url));
  cacher->Delete(cacher->GetCachePath(url));
}

void ImageMessageRenderer::ShowImage() {
  if (!imageQuad) return;
  SetShown(loadingIndicator, false);
  imageQuad->Owner().SetActive(true);
  imageQuad->SetTexture(image);
  // Fitted to maxImageSize, not to the quad's present size, so repeated showings use the same box.
  // This comes before the width is read, because the position depends on the fitted width.
  FitInto(*imageQuad, *image, maxImageSize);
  const float quadWidth = GetElementSize(*imageQuad).x;
  const bool fromPlayer = message && message->Sender == "user";
  const Vec3 position = imageQuad->Owner().LocalPosition();
  // The player's pictures go to the right, others to the left. With renderWidth 600 and a quad 200
  // wide, x is 300 - 100 = 200 less the margin, or 100 - 300 = -200 plus the margin.
  const float x =
      fromPlayer ? renderWidth / 2 - quadWidth / 2 - MARGIN_WIDTH : quadWidth / 2 - renderWidth / 2 + MARGIN_WIDTH;
  imageQuad->Owner().SetLocalPosition({x, position.y, position.z});
}

void BackupMessageRenderer::Describe(TypeBuilder<BackupMessageRenderer>& type) {
  using T = BackupMessageRenderer;
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.ViewComponents.BackupMessageRenderer")
      .Field("pendingPivot", &T::pendingPivot)
      .Field("appliedPivot", &T::appliedPivot)
      .Field("dismissedPivot", &T::dismissedPivot)
      .Handler("SelectedClicked", &T::SelectedClicked);
}

void BackupMessageRenderer::Render(Model::MessagePtr newMessage, float width) {
  message = std::move(newMessage);
  renderWidth = width;
  // A missing message or backup gives an empty state instead of a null access.
  const std::string state = message && message->Backup ? message->Backup->State : "";
  SetShown(pendingPivot, state == Model::Backup::PENDING);
  SetShown(appliedPivot, state == Model::Backup::APPLIED);
  SetShown(dismissedPivot, state == Model::Backup::DISMISSED);
  for (const Ref<UIElement>& pivot : {pendingPivot, appliedPivot, dismissedPivot}) {
    if (!pivot) continue;
    const Vec3 position = pivot->Owner().LocalPosition();
    // Puts the left edge MARGIN_WIDTH inside the entry: a width of 600 and a pivot of 300 give 150
    // - 300 = -150 plus the margin. Hidden pivots are placed too, each by its own width.
    pivot->Owner().SetLocalPosition({pivot->Size().x / 2 - renderWidth / 2 + MARGIN_WIDTH, position.y, position.z});
  }
}

}  // namespace tobrin::support::UserSupport::View
