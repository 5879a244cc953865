/*
 * Carries a picture from the phone's picker to the storage in two halves. The selector handles the
 * permission, opens the picker, scales the chosen file and passes it on through
 * OnImageLoadedCallback as a texture and a path. The uploader then asks the service for form
 * parameters and posts the file with them, in a routine that yields while either request is under
 * way. The outcome travels as text: "NoError" stands for success, and other text goes to the
 * failure callback as the reason.
 */
#include "support/user_support/image_upload.h"

#include <algorithm>
#include <chrono>

#include "base/files.h"
#include "base/hash.h"
#include "engine/net/web_request.h"
#include "engine/render/image.h"
#include "platform/lifecycle/activity_manager.h"
#include "sdk/activity/activity_plugin.h"
#include "sdk/images/image_picker.h"

namespace tobrin::support::UserSupport::ImageUploading {
namespace {

using namespace std::chrono_literals;

// The text of the first element of that name, as the storage writes its answers.
std::optional<std::string> ElementText(std::string_view xml, std::string_view name) {
  // Only a bare tag matches, one with attributes does not, and the text comes back as written,
  // with entities undecoded.
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  const size_t start = xml.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  // For "<Code>AccessDenied</Code>" the open tag is at 0 and 6 long, the close tag is found at 18,
  // and the 12 characters from 6 on are returned.
  const size_t end = xml.find(close, start + open.size());
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(xml.substr(start + open.size(), end - start - open.size()));
}

}  // namespace

float ImageSelectorBase::GetScaleFactor(int max, int width, int height) {
  // With a max of 1024, a 4032 by 3024 picture gets 1024 / 4032, about 0.254, and comes out near
  // 1024 by 768. The casts matter: whole-number division would give 0 here.
  const int longer = std::max(width, height);
  return longer <= max ? 1.0f : static_cast<float>(max) / static_cast<float>(longer);
}

void ImageSelectorBase::LoadImageIntoTexture(const std::filesystem::path& file) {
  std::shared_ptr<Texture> texture;
  try {
    texture = Texture::FromFile(file);
  } catch (const Error&) {
    texture = nullptr;
  }
  // A file that does not load ends here without a word to the callback, so a listener hears of
  // successes alone.
  if (!texture || !OnImageLoadedCallback) return;
  OnImageLoadedCallback({.texture = texture, .name = file.stem().string(), .file = file});
}

ImageSelectorAndroid::ImageSelectorAndroid()
    : picker(sdk::NativeBridge::Find<sdk::ImagePickerPlugin>()),
      activity(sdk::NativeBridge::Find<sdk::ActivityPlugin>()) {
  // Either plugin may be missing, hence the null checks here and in the methods below.
  if (picker) picker->ImageChosen.Add(this, &ImageSelectorAndroid::OnChosen);
  // A grant leads straight on to the picker, so the player need not ask for it a second time; a
  // refusal does nothing here.
  ActivityManager::OnRequestPermissionsResultEvent().Add(this, [this](bool granted) {
    if (granted) Select();
  });
}

void ImageSelectorAndroid::Select() {
  if (picker) picker->PickImage(std::string(kFileName));
}

bool ImageSelectorAndroid::HasLoadImagePermission() {
  return activity && activity->CheckSelfPermission(LOAD_IMAGE_PERMISSION_NAME);
}

bool ImageSelectorAndroid::ShouldAskForPermission() {
  // Before the first request Android's rationale answer is false as well, so it cannot be told
  // from a final refusal; the flag settles that case. After a request, false means that the system
  // will no longer show its dialogue. The flag lives only as long as this selector.
  if (!permissionAsked) return true;
  return activity && activity->ShouldShowRequestPermissionRationale(LOAD_IMAGE_PERMISSION_NAME);
}

void ImageSelectorAndroid::AskForPermission() {
  permissionAsked = true;
  if (activity)
    activity->RequestPermissions({std::string(LOAD_IMAGE_PERMISSION_NAME)}, PERMISSION_REQUESTING_IDENTIFIER);
}

void ImageSelectorAndroid::OpenNativePermissions() {
  if (activity) activity->OpenAppSettings();
}

void ImageSelectorAndroid::OnChosen(const std::string& path) {
  // The picker is not checked because this runs only as a handler of its own event. Scaling comes
  // before loading, so that the texture and the file to upload are both made from the reduced
  // picture.
  const auto size = picker->GetImageSize(path);
  if (!size) return;
  const float factor = GetScaleFactor(MAX_IMAGE_DIMENSION_SIZE, size->width, size->height);
  if (!picker->ScaleImage(path, factor)) return;
  LoadImageIntoTexture(path);
}

void AmazonErrorResponse::Parse(std::string_view responseText) {
  code.reset();
  message.reset();
  if (responseText.empty()) return;
  code = ElementText(responseText, "Code");
  message = ElementText(responseText, "Message");
}

AmazonUploadRequest::AmazonUploadRequest(cloud::ImageUploadParameters parameters, PickedImage image)
    : parameters(std::move(parameters)), image(std::move(image)) {
  // The parameters are read through the member, since the constructor's argument of the same name
  // has been moved from. The new GUID keeps two uploads under one key from overwriting each other.
  const std::string key = this->parameters.PartialRequest ? this->parameters.PartialRequest->Key : std::string();
  imageName = key + "_" + NewGuid() + ".png";
}

Routine AmazonUploadRequest::Execute() {
  const cloud::PartialRequestDTO partial = parameters.PartialRequest.value_or(cloud::PartialRequestDTO());
  std::string png;
  try {
    const auto bytes = TryReadFile(image.file);
    // Re-encoding makes the content match the "image/png" that the form declares, whatever format
    // the album held. An unreadable file gives an empty string, which is the failure sign tested
    // below.
    png = bytes ? engine::Image::Decode(*bytes).EncodePng() : std::string();
  } catch (const ::tobrin::Error&) {
    png.clear();
  }
  if (png.empty()) {
    error = "The picture could not be read.";
    co_return;
  }
  // The file has to stay the last field, as Amazon's storage ignores form fields that follow it.
  const auto request = WebRequest::Send({.method = "POST",
                                         .url = parameters.PostUrl,
                                         .form = {{"AWSAccessKeyId", partial.AWSAccessKeyId},
                                                  {"policy", partial.Policy},
                                                  {"signature", partial.Signature},
                                                  {"acl", partial.Acl},
                                                  {"Cache-Control", partial.CacheControl},
                                                  {"key", imageName},
                                                  {"fileName", imageName},
                                                  {"Content-Type", "image/png"},
                                                  {"file", std::move(png), imageName, "image/png"}},
                                         .timeout = 30s});
  co_yield request;
  // Without an answer there is no document to parse. An HTTP error status does go on to the
  // parsing below.
  if (request->IsNetworkError() || request->TimedOut()) {
    error = request->Error().value_or("The upload did not get through.");
    co_return;
  }
  // An error document says what went wrong, whatever the status that came with it.
  AmazonErrorResponse answer;
  answer.Parse(request->Text());
  error = answer.ErrorCode();
  // The document's code wins over the request's own error: "AccessDenied" is kept, and a failure
  // with an empty body falls back to the request's text. The address is set only when neither
  // reports anything, and is a plain joining of the two strings.
  if (error == AmazonErrorResponse::NO_ERROR && request->Error()) error = *request->Error();
  if (error == AmazonErrorResponse::NO_ERROR) imageUrl = parameters.PostUrl + imageName;
}

void ImageUploader::Upload(PickedImage image, std::function<void(const std::string&)> onUploadComplete,
                           std::function<void(const std::string&)> onUploadFailed) {
  completed = std::move(onUploadComplete);
  failed = std::move(onUploadFailed);
  fiber.Start(Steps(std::move(image)));
}

// The picture is taken by value, so the routine owns it across its yields.
Routine ImageUploader::Steps(PickedImage image) {
  auto form = requestFactory.Create<Cloud::UploadParametersRequest>();
  co_yield form->Execute();
  const auto parameters = form->GetParameters();
  if (!parameters) {
    const auto response = form->GetResponse();
    // When no response arrived the callback still runs, with an empty reason.
    if (failed) failed(response ? response->GetErrorInfo() : std::string());
    co_return;
  }
  const auto upload = uploads->Create(*parameters, std::move(image));
  co_yield upload->Execute();
  // Error starts out empty rather than "NoError", so an upload that never reached its end counts
  // as failed.
  if (upload->Error() == AmazonErrorResponse::NO_ERROR) {
    if (completed) completed(upload->ImageUrl());
  } else if (failed) {
    failed(upload->Error());
  }
}

}  // namespace tobrin::support::UserSupport::ImageUploading
