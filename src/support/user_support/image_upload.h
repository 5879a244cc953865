#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/object.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "cloud/api/user_support.h"
#include "engine/render/texture.h"
#include "support/user_support/cloud_requests.h"

namespace tobrin::sdk {
class ImagePickerPlugin;
class ActivityPlugin;
}  // namespace tobrin::sdk

// A picture of the album for support: the permission to read it, the choice, the shrinking to 1024 pixels a side,
// and the upload to the storage with the form that the service signed.
namespace tobrin::support::UserSupport::ImageUploading {

// The picked picture: shown from its texture, sent from its file.
struct PickedImage {
  std::shared_ptr<Texture> texture;
  std::string name;  // the file's name without its extension
  std::filesystem::path file;
};

class IImageSelector {
 public:
  virtual ~IImageSelector() = default;
  virtual void Select() = 0;
  virtual bool ShouldAskForPermission() = 0;
  virtual void OpenNativePermissions() = 0;
  virtual bool HasLoadImagePermission() = 0;
  virtual void AskForPermission() = 0;
  std::function<void(const PickedImage&)> OnImageLoadedCallback;
};

class ImageSelectorBase : public IImageSelector, public Object {
 public:
  static constexpr int MAX_IMAGE_DIMENSION_SIZE = 1024;
  // 1 for a picture that fits, else what brings its longer side down to `max`.
  static float GetScaleFactor(int max, int width, int height);

  void Select() override {}
  bool ShouldAskForPermission() override { return true; }
  bool HasLoadImagePermission() override { return true; }
  void AskForPermission() override {}
  void OpenNativePermissions() override {}

 protected:
  void LoadImageIntoTexture(const std::filesystem::path& file);
};

// Over the picker and the activity's permissions, as on Android.
class ImageSelectorAndroid final : public ImageSelectorBase {
 public:
  static constexpr std::string_view LOAD_IMAGE_PERMISSION_NAME = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr int PERMISSION_REQUESTING_IDENTIFIER = 42;
  static constexpr std::string_view kFileName = "user-image";

  ImageSelectorAndroid();
  void Select() override;
  bool ShouldAskForPermission() override;
  void OpenNativePermissions() override;
  bool HasLoadImagePermission() override;
  void AskForPermission() override;

 private:
  void OnChosen(const std::string& path);

  std::shared_ptr<sdk::ImagePickerPlugin> picker;
  std::shared_ptr<sdk::ActivityPlugin> activity;
  bool permissionAsked = false;
};

class NullImageSelector final : public IImageSelector {
 public:
  void Select() override {}
  bool ShouldAskForPermission() override { return false; }
  void OpenNativePermissions() override {}
  bool HasLoadImagePermission() override { return true; }
  void AskForPermission() override {}
};

struct ImageSelectorFactory {
  static std::shared_ptr<IImageSelector> Create() { return std::make_shared<ImageSelectorAndroid>(); }
};

// The storage's XML answer: its error code, or "NoError".
class AmazonErrorResponse {
 public:
  static constexpr std::string_view NO_ERROR = "NoError";
  void Parse(std::string_view responseText);
  std::string ErrorCode() const { return code.value_or(std::string(NO_ERROR)); }
  std::string ErrorMessage() const { return message.value_or(std::string(NO_ERROR)); }

 private:
  std::optional<std::string> code, message;
};

class IAmazonUploadRequest {
 public:
  virtual ~IAmazonUploadRequest() = default;
  virtual std::string Error() const = 0;
  virtual std::string ImageUrl() const = 0;
  virtual Routine Execute() = 0;
};

class AmazonUploadRequest final : public IAmazonUploadRequest, public Object {
 public:
  AmazonUploadRequest(cloud::ImageUploadParameters parameters, PickedImage image);
  std::string Error() const override { return error; }
  std::string ImageUrl() const override { return imageUrl; }
  Routine Execute() override;
  const std::string& ImageName() const { return imageName; }

 private:
  cloud::ImageUploadParameters parameters;
  PickedImage image;
  std::string imageName;
  std::string error;
  std::string imageUrl;
};

class IAmazonImageUploadRequestFactory {
 public:
  virtual ~IAmazonImageUploadRequestFactory() = default;
  virtual std::shared_ptr<IAmazonUploadRequest> Create(cloud::ImageUploadParameters parameters, PickedImage image) = 0;
};

class AmazonImageUploadRequestFactory final : public IAmazonImageUploadRequestFactory {
 public:
  std::shared_ptr<IAmazonUploadRequest> Create(cloud::ImageUploadParameters parameters, PickedImage image) override {
    return std::make_shared<AmazonUploadRequest>(std::move(parameters), std::move(image));
  }
};

class IImageUploader {
 public:
  virtual ~IImageUploader() = default;
  virtual void Upload(PickedImage image, std::function<void(const std::string&)> onUploadComplete,
                      std::function<void(const std::string&)> onUploadFailed) = 0;
  virtual void CancelUpload() = 0;
};

// One upload at a time, on its own fiber: the form from the service, then the file to the storage.
class ImageUploader final : public IImageUploader, public Object {
 public:
  ImageUploader(Cloud::ICloudRequestFactory& requestFactory, std::shared_ptr<IAmazonImageUploadRequestFactory> uploads)
      : requestFactory(requestFactory), uploads(std::move(uploads)) {}
  ~ImageUploader() override { fiber.Terminate(); }

  void Upload(PickedImage image, std::function<void(const std::string&)> onUploadComplete,
              std::function<void(const std::string&)> onUploadFailed) override;
  void CancelUpload() override { fiber.Terminate(); }

 private:
  Routine Steps(PickedImage image);

  Cloud::ICloudRequestFactory& requestFactory;
  std::shared_ptr<IAmazonImageUploadRequestFactory> uploads;
  std::function<void(const std::string&)> completed, failed;
  Fiber fiber;
};

}  // namespace tobrin::support::UserSupport::ImageUploading
