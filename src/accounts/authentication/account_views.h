/*
 * Declares the three account views, each behind an interface, with the factory that shows them and
 * the controller that joins them to the account. A press on sign-out, delete or confirm goes from
 * the view's handler to an Event and from there to AccountViewController, which answers through
 * Close(), SetDescription() or a further view. The controller knows the views by their interfaces
 * alone, so other implementations can take their place. Its view factory, account and
 * authentication factory are borrowed references and must outlive it.
 */
#pragma once

#include <memory>
#include <string>

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "base/event.h"
#include "base/object.h"
#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
// Declarations are enough here, as the header uses these types just through Ref and references;
// the source file includes the label's own header before calling it.
class UILabel;
struct UIEvent;
}  // namespace tobrin::ui

// The account popup of a signed-in player, opened from the settings: which provider it is, signing out, and deleting
// the account behind a confirmation.
namespace tobrin::accounts {

class AuthenticationProviderButtonToggler;

class IAccountViewPopup {
 public:
  virtual ~IAccountViewPopup() = default;
  Event<> OnSignOutClicked;
  Event<> OnDeleteAccountClicked;
  // Whatever closed it.
  Event<> OnAccountViewClosed;
  virtual void ShowFacebookButton() = 0;
  virtual void ShowAppleButton() = 0;
  virtual void Close() = 0;
};

class IDeleteAccountConfirmationView {
 public:
  virtual ~IDeleteAccountConfirmationView() = default;
  Event<> OnConfirmDeleteClicked;
  virtual void Close() = 0;
};

class IDeleteAccountResultView {
 public:
  virtual ~IDeleteAccountResultView() = default;
  virtual void SetDescription(std::string description) = 0;
  // Raised as the player closes it.
  Event<> OnResultClosed;
};

// Each call shows the view at once.
class IAccountViewFactory {
 public:
  virtual ~IAccountViewFactory() = default;
  virtual Ref<IAccountViewPopup> CreateMyAccountView() = 0;
  virtual Ref<IDeleteAccountConfirmationView> CreateDeleteAccountConfirmationView() = 0;
  virtual Ref<IDeleteAccountResultView> CreateDeleteAccountResultView() = 0;
};

// Keeps no state: each call goes through the view manager's single instance and gives the new view
// back as its interface.
class UIManagerAccountViewFactory final : public IAccountViewFactory {
 public:
  Ref<IAccountViewPopup> CreateMyAccountView() override;
  Ref<IDeleteAccountConfirmationView> CreateDeleteAccountConfirmationView() override;
  Ref<IDeleteAccountResultView> CreateDeleteAccountResultView() override;
};

// Sign-out and delete presses just raise events and change nothing in the view, so the popup stays
// up while the controller works.
class MyAccountView final : public views::UIView, public IAccountViewPopup {
 public:
  static void Describe(TypeBuilder<MyAccountView>& type);

  void ShowFacebookButton() override;
  void ShowAppleButton() override;
  void Close() override;

  void CloseButtonClicked(const ui::UIEvent&) { Close(); }
  void LogoutButtonClicked(const ui::UIEvent&) { OnSignOutClicked.Raise(); }
  void DeleteAccountButtonClicked(const ui::UIEvent&) { OnDeleteAccountClicked.Raise(); }

  // Registered by name in Describe(). ShowFacebookButton() and ShowAppleButton() rely on it, so it
  // must be set before either is called.
  Ref<AuthenticationProviderButtonToggler> authenticationProviderButtonToggler;

 protected:
  // Raised here and not in Close(), so that the controller also lets go of a popup that disappears
  // without this class's Close() being called.
  void ViewWillDisappear() override { OnAccountViewClosed.Raise(); }
};

class DeleteAccountConfirmationView final : public views::UIView, public IDeleteAccountConfirmationView {
 public:
  static void Describe(TypeBuilder<DeleteAccountConfirmationView>& type);

  void Close() override;
  void CloseButtonClicked(const ui::UIEvent&) { Close(); }
  // The view stays until its owner closes it.
  void ConfirmButtonClicked(const ui::UIEvent&) { OnConfirmDeleteClicked.Raise(); }
};

class DeleteAccountResultView final : public views::UIView, public IDeleteAccountResultView {
 public:
  static void Describe(TypeBuilder<DeleteAccountResultView>& type);

  void SetDescription(std::string description) override;
  void CloseButtonClicked(const ui::UIEvent&) { Close(); }

  // SetDescription() writes straight into this label, and the controller calls that as soon as the
  // factory returns the view, so it must be bound by then.
  Ref<ui::UILabel> descriptionLabel;

 private:
  // Not part of the interface: the controller cannot dismiss the result, it can just wait for
  // OnResultClosed, which is raised in here.
  void Close();
};

// Serves one opening of the account popup. The popup's events and those of its confirmations and result keep it, as
// do its running flows; nothing else does.
class AccountViewController final : public Object {
 public:
  AccountViewController(IAccountViewFactory& accountViewFactory, IAccount& account,
                        IAuthenticationControllerFactory& authenticationControllerFactory)
      : accountViewFactory(accountViewFactory),
        account(account),
        authenticationControllerFactory(authenticationControllerFactory) {}
  ~AccountViewController() override;

  // Call it once, right after creation. Until then no event holds the controller, so the caller's
  // shared_ptr must keep it; afterwards the popup's handlers do. A second call would replace the
  // stored popup, and UnsubscribeToViewEvents() could no longer reach the first one.
  void Initialize();

  // The deletion's outcome, as the player reads it.
  static std::string ResultText(const DeleteUserResponse& response);

 private:
  void OnSignOutClicked();
  void OnDeleteAccountClicked() { OpenDeleteConfirmation(); }
  // The confirmation may already be gone when this runs, so it is tested before it is closed; the
  // deletion starts either way unless one is running.
  void OnConfirmDeleteClicked(const Ref<IDeleteAccountConfirmationView>& confirmationView);
  void OnClosed() { UnsubscribeToViewEvents(); }
  void SubscribeToViewEvents();
  void UnsubscribeToViewEvents();
  void ResolveAuthenticationButton();
  void OpenDeleteConfirmation();
  void ShowResultView(const DeleteUserResponse& response);
  Routine SignOut();
  Routine DeleteAccount();
  std::shared_ptr<AccountViewController> Self();

  IAccountViewFactory& accountViewFactory;
  IAccount& account;
  IAuthenticationControllerFactory& authenticationControllerFactory;
  // Empty until Initialize(). The popup can be closed while a flow is running, so the flows test
  // this before they use it.
  Ref<IAccountViewPopup> accountViewPopup;
  // One fiber for each flow. A fiber that has not terminated is the sole mark that its flow is
  // running, and it turns further clicks away.
  Fiber logoutFiber, deleteUserFiber;
};

class AccountViewControllerFactory final {
 public:
  // Shares ownership of the view factory but lends controllers a plain reference to it, so the
  // view factory has to be kept alive as long as they are.
  AccountViewControllerFactory(std::shared_ptr<IAccountViewFactory> accountViewFactory, IAccount& account,
                               IAuthenticationControllerFactory& authenticationControllerFactory)
      : accountViewFactory(std::move(accountViewFactory)),
        account(account),
        authenticationControllerFactory(authenticationControllerFactory) {}

  // Makes a new controller for each opening and shows nothing yet; the caller still has to call
  // Initialize().
  std::shared_ptr<AccountViewController> CreateAccountViewController();

 private:
  std::shared_ptr<IAccountViewFactory> accountViewFactory;
  IAccount& account;
  IAuthenticationControllerFactory& authenticationControllerFactory;
};

}  // namespace tobrin::accounts
