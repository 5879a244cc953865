#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "fixtures/ui/ui_fixture.h"
#include "support/types.h"
#include "support/user_support/conversations.h"
#include "support/user_support/model.h"
#include "support/user_support/screens.h"
#include "ui/text/ui_label.h"
#include "views/types.h"

namespace tobrin::support::UserSupport {
namespace {

class MessagesBadge : public UiFixture {
 protected:
  MessagesBadge() {
    views::RegisterViewsTypes(TypeRegistry::Global());
    RegisterSupportTypes(TypeRegistry::Global());
  }

  static Model::MessagePtr From(std::string context) {
    auto message = std::make_shared<Model::Message>();
    message->Sender = "support";
    message->Context = std::move(context);
    return message;
  }
};

// The badge counts what support wrote and the player has not read. Once the player has read it all, the badge goes
// instead of keeping its last count, and the team's gift alone is claimed on the map, not counted on the button.
TEST_F(MessagesBadge, CountsWhatIsUnreadAndGoesOnceNothingIs) {
  const auto unread = std::make_shared<Model::UnreadMessages>();
  const Ref<View::MessagesBadgeBehaviour> badge =
      Resources::Require<Template>("UserSupport/Badge")->Instantiate<View::MessagesBadgeBehaviour>();
  badge->Initialize(std::make_shared<NullConversations>(), unread);
  EXPECT_FALSE(badge->badge->IsActiveSelf());

  const std::string gift = "facebook_engagement_reward";
  struct Case {
    const char* what;
    std::vector<std::string> contexts;
    bool shown;
    std::string count;
  };
  const Case cases[] = {
      {"two answers and a gift", {"", "", gift}, true, "3"},
      {"all read", {}, false, ""},
      {"a gift alone", {gift}, false, ""},
      {"one new answer", {"review"}, true, "1"},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(step.what);
    Model::MessageList messages;
    for (const std::string& context : step.contexts) messages.push_back(From(context));
    unread->SetNewMessagesAvailable(std::move(messages));
    EXPECT_EQ(badge->badge->IsActiveSelf(), step.shown);
    if (step.shown) EXPECT_EQ(badge->label->Text(), step.count);
  }
}

}  // namespace
}  // namespace tobrin::support::UserSupport
