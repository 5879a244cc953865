#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "cloud/delivery/url_cacher.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/image.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "fixtures/ui/ui_fixture.h"
#include "support/types.h"
#include "support/user_support/entries.h"
#include "ui/elements/ui_element.h"
#include "views/types.h"

namespace tobrin::support::UserSupport {
namespace {

using View::ImageMessageRenderer;

class ImageEntry : public UiFixture {
 protected:
  ImageEntry() {
    views::RegisterViewsTypes(TypeRegistry::Global());
    RegisterSupportTypes(TypeRegistry::Global());
    Application::OpenDataFolder(folder.path);
    server.service.Route("GET", "/attachment.png",
                         [body = body](const service::Request&) { return service::Response{.body = *body}; });
  }

  // A message of support's with the picture, shown in the conversation's entry.
  Ref<ImageMessageRenderer> Show() {
    const Ref<ImageMessageRenderer> entry =
        Resources::Require<Template>("UserSupport/ImageEntry")->Instantiate<ImageMessageRenderer>();
    entry->SetUrlCacher(&factory);
    entry->FileAttachment = Model::FileAttachment{.Url = url, .Type = "image/png"};
    entry->Render(std::make_shared<Model::Message>(), 600);
    return entry;
  }

  TemporaryFolder folder;
  RunningService server;
  FakeAnalytics analytics;
  cloud::UrlCacherFactory factory{analytics, "UserSupportUrlCaching"};
  std::shared_ptr<std::string> body = std::make_shared<std::string>();
  const std::string url = server.service.origin + "/attachment.png";
};

// A picture that came cut short keeps its entry waiting, as one still on its way, and leaves the cache with one
// warning, so that the conversation's next showing fetches it again; whole then, it shows.
TEST_F(ImageEntry, APictureThatCameDamagedIsFetchedAgainAtTheNextShowing) {
  const std::string picture = Image({40, 30}, {255, 0, 0, 255}).EncodePng();
  *body = picture.substr(0, picture.size() / 2);
  const CapturedDiagnostics diagnostics;
  const Ref<ImageMessageRenderer> damaged = Show();
  server.StepUntil([&] { return !diagnostics.Messages(Severity::Warning).empty(); });
  EXPECT_EQ(damaged->GetTexture(), nullptr);
  EXPECT_TRUE(damaged->loadingIndicator->IsActiveSelf());
  EXPECT_FALSE(factory.Create()->IsCached(url));
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::SizeIs(1));

  *body = picture;
  const Ref<ImageMessageRenderer> whole = Show();
  server.StepUntil([&] { return whole->GetTexture() != nullptr; });
  EXPECT_EQ(whole->GetTexture()->Size(), (PixelSize{40, 30}));
  EXPECT_FALSE(whole->loadingIndicator->IsActiveSelf());
  EXPECT_EQ(server.RequestCount(), 2);
}

// An entry stays as wide as the list gives it, its text narrower by the entry's margins: text as wide as the list's
// width with the margins around it would reach past the list's edge. The player's picture stands as far in from the
// right as support's does from the left.
TEST_F(ImageEntry, EntriesStayWithinTheirListAndThePicturesSidesMirrorEachOther) {
  for (const char* entryTemplate : {"UserSupport/MessageUser", "UserSupport/MessageSupport"}) {
    SCOPED_TRACE(entryTemplate);
    const Ref<View::MessageRenderer> text =
        Resources::Require<Template>(entryTemplate)->Instantiate<View::MessageRenderer>();
    auto message = std::make_shared<Model::Message>();
    message->Body = std::string(400, 'a');
    text->Render(message, 600);
    EXPECT_FLOAT_EQ(ui::GetElementSize(*text).x, 600);
    EXPECT_FLOAT_EQ(ui::GetElementSize(*text->messageLabel).x, 600 - text->margins.x);
  }

  *body = Image({40, 30}, {255, 0, 0, 255}).EncodePng();
  std::vector<float> sides;
  for (const char* sender : {"user", "support"}) {
    const Ref<ImageMessageRenderer> picture =
        Resources::Require<Template>("UserSupport/ImageEntry")->Instantiate<ImageMessageRenderer>();
    picture->SetUrlCacher(&factory);
    picture->FileAttachment = Model::FileAttachment{.Url = url, .Type = "image/png"};
    auto message = std::make_shared<Model::Message>();
    message->Sender = sender;
    picture->Render(message, 600);
    server.StepUntil([&] { return picture->GetTexture() != nullptr; });
    sides.push_back(picture->imageQuad->Owner().LocalPosition().x);
  }
  EXPECT_GT(sides[0], 0);
  EXPECT_FLOAT_EQ(sides[0], -sides[1]);
}

}  // namespace
}  // namespace tobrin::support::UserSupport
