/*
 * Lists the requests friends have sent, one row each, and answers the one the player picks. A row
 * holds its request and offers it through the Selected event, whose handler type matches
 * HandleSelectedChanged in the view. Work that takes more than a frame is declared as routines,
 * with separate fibers for handling a request and for inviting others.
 */
#pragma once

#include <memory>
#include <string>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "social/app_requests/app_requests.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

// The requests that friends sent: a gift is taken, an ask is answered by sending what was asked for.
namespace tobrin::features {

class InboxItem final : public Component {
 public:
  static void Describe(TypeBuilder<InboxItem>& type);

  void Initialize(const social::AppRequest& request);
  void AppearInPanel();
  void Clicked();

  Ref<SceneObject> portrait;
  Ref<UILabel> label1;
  Ref<SceneObject> heartIcon;
  Ref<SceneObject> keyIcon;
  // Empty in a row that has been given no request, so test it before reading.
  std::optional<social::AppRequest> data;

  Event<const social::AppRequest&> Selected;
};

class InboxView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<InboxView>& type);

  void ButtonCloseClicked();
  void ButtonFacebookLoginClicked();
  void SendLivesClicked();
  void ButtonAskOther();

  Ref<SceneObject> list;
  Ref<UIListPanel> itemList;
  std::shared_ptr<Template> rowTemplate;
  Ref<SceneObject> notConnectedPivot;
  Ref<SceneObject> noMessagesPivot;
  Ref<SceneObject> acceptAllButton;
  Ref<SceneObject> sendLivesButton;
  Ref<SceneObject> inviteOthersButton;

 protected:
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void OnUpdate() override;

 private:
  void EvaluateAndHandleRequests();
  void UpdateSendLivesButton();
  void UpdateTable();
  void HandleSelectedChanged(const social::AppRequest& request);
  // Takes the request by value, because a routine outlives the call that made it and a reference
  // could dangle by then.
  Routine HandleRequestCr(social::AppRequest request);
  // A routine returns no result, so completed carries it; shared ownership keeps the flag valid
  // for whichever side ends last.
  Routine SendReply(const social::SendableKind* kind, std::string receiver, std::shared_ptr<bool> completed);
  Routine HandleLifeRequestCr(std::shared_ptr<bool> completed, social::AppRequest request);
  Routine HandleTournamentLifeRequestCr(std::shared_ptr<bool> completed, social::AppRequest request);
  Routine LoginAndEvaluate();
  Routine InviteOthers();

  Fiber handleRequestFiber;
  Fiber inviteOthersFiber;
  Subscription requestsUpdated;
  bool showSendLivesButton = false;
  float timer = 0;
  bool processingInviteRequest = false;
};

}  // namespace tobrin::features
