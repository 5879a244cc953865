/*
 * Puts the account popup, the deletion confirmation and the deletion result on screen and runs the
 * flows behind their buttons. The views raise events and hold no account logic;
 * AccountViewController listens to them and starts signing out or deleting as a routine on a
 * fiber. Initialize() must come first, on a controller already held by a shared_ptr, since it
 * creates the popup that the handlers work on. A successful sign-out closes the popup at once,
 * whereas a deletion shows its result first and closes the popup when that is dismissed.
 */
#include "accounts/authentication/account_views.h"

#include "accounts/authentication/login.h"
#include "base/type_builder.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::accounts {
namespace {

using views::L;
using views::UIViewManager;

}  // namespace

Ref<IAccountViewPopup> UIManagerAccountViewFactory::CreateMyAccountView() {
  return UIViewManager::Instance().ShowView<MyAccountView>().View();
}

Ref<IDeleteAccountConfirmationView> UIManagerAccountViewFactory::CreateDeleteAccountConfirmationView() {
  return UIViewManager::Instance().ShowView<DeleteAccountConfirmationView>().View();
}

Ref<IDeleteAccountResultView> UIManagerAccountViewFactory::CreateDeleteAccountResultView() {
  return UIViewManager::Instance().ShowView<DeleteAccountResultView>().View();
}

// The registered names are strings apart from the C++ names, so renaming a member here does not
// rename its entry.
void MyAccountView::Describe(TypeBuilder<MyAccountView>& type) {
  using T = MyAccountView;
  type.Base<views::UIView>()
      .Field("authenticationProviderButtonToggler", &T::authenticationProviderButtonToggler)
      .Handler("CloseButtonClicked", &T::CloseButtonClicked)
      .Handler("LogoutButtonClicked", &T::LogoutButtonClicked)
      .Handler("DeleteAccountButtonClicked", &T::DeleteAccountButtonClicked);
}

void MyAccountView::ShowFacebookButton() { authenticationProviderButtonToggler->ShowFacebookButton(); }

void MyAccountView::ShowAppleButton() { authenticationProviderButtonToggler->ShowAppleButton(); }

// Called by the close button, after a successful sign-out and when the deletion result is
// dismissed; the guard makes a call during a running close do nothing.
void MyAccountView::Close() {
  if (!IsClosing()) UIView::Close(0);
}

void DeleteAccountConfirmationView::Describe(TypeBuilder<DeleteAccountConfirmationView>& type) {
  using T = DeleteAccountConfirmationView;
  type.Base<views::UIView>()
      .Handler("CloseButtonClicked", &T::CloseButtonClicked)
      .Handler("ConfirmButtonClicked", &T::ConfirmButtonClicked);
}

void DeleteAccountConfirmationView::Close() {
  if (!IsClosing()) UIView::Close(0);
}

void DeleteAccountResultView::Describe(TypeBuilder<DeleteAccountResultView>& type) {
  using T = DeleteAccountResultView;
  type.Base<views::UIView>()
      .Field("descriptionLabel", &T::descriptionLabel)
      .Handler("CloseButtonClicked", &T::CloseButtonClicked);
}

void DeleteAccountResultView::SetDescription(std::string description) { descriptionLabel->SetText(description); }

// The guard stands before the event, so a second press while the view is closing does not raise
// OnResultClosed again. The event goes out before this view closes, so its handler closes the
// popup first.
void DeleteAccountResultView::Close() {
  if (IsClosing()) return;
  OnResultClosed.Raise();
  UIView::Close(0);
}

// Both routines work on this object's members, so their fibers are stopped before those members
// go.
AccountViewController::~AccountViewController() {
  logoutFiber.Terminate();
  deleteUserFiber.Terminate();
}

// Needs a shared_ptr that already owns the controller, so it cannot be used from the constructor.
std::shared_ptr<AccountViewController> AccountViewController::Self() {
  return std::static_pointer_cast<AccountViewController>(shared_from_this());
}

void AccountViewController::Initialize() {
  accountViewPopup = accountViewFactory.CreateMyAccountView();
  SubscribeToViewEvents();
  ResolveAuthenticationButton();
}

// The popup's events hold the controller, so that it lives as long as the popup listens, and no longer.
void AccountViewController::SubscribeToViewEvents() {
  // The popup object is the key for all three handlers; UnsubscribeToViewEvents() finds them again
  // by the same pointer.
  const Object* popup = accountViewPopup.Lock().get();
  accountViewPopup->OnSignOutClicked.Add(popup, [self = Self()] { self->OnSignOutClicked(); });
  accountViewPopup->OnDeleteAccountClicked.Add(popup, [self = Self()] { self->OnDeleteAccountClicked(); });
  accountViewPopup->OnAccountViewClosed.Add(popup, [self = Self()] { self->OnClosed(); });
}

// Removing a handler also gives up the controller pointer it captured. An event subscribed above
// but left out here would keep the controller for as long as the popup object exists.
void AccountViewController::UnsubscribeToViewEvents() {
  if (!accountViewPopup) return;
  const Object* popup = accountViewPopup.Lock().get();
  accountViewPopup->OnSignOutClicked.Remove(popup);
  accountViewPopup->OnDeleteAccountClicked.Remove(popup);
  accountViewPopup->OnAccountViewClosed.Remove(popup);
}

// With nobody signed in, neither button is shown. Otherwise "facebook" is the one provider asked
// about, so a user signed in through anything else gets the Apple button.
void AccountViewController::ResolveAuthenticationButton() {
  if (!account.IsUserLoggedIn()) return;
  if (account.IsLoggedInToPlatform("facebook")) {
    accountViewPopup->ShowFacebookButton();
  } else {
    accountViewPopup->ShowAppleButton();
  }
}

// A click during a running sign-out is dropped, not queued. The first click gets through because a
// fiber that was never started counts as terminated.
void AccountViewController::OnSignOutClicked() {
  if (!logoutFiber.IsTerminated()) return;
  logoutFiber.Start(SignOut());
}

Routine AccountViewController::SignOut() {
  const EnumeratorResult<AuthenticationResult> result;
  const std::shared_ptr<ILogoutViewController> controller =
      authenticationControllerFactory.CreateLogoutViewController();
  co_yield controller->Logout(result);
  // The value is read after the flow has ended. An unsuccessful sign-out leaves the popup open,
  // and the popup may have been closed in the meantime, hence the second test.
  if (result.Value().Succeeded && accountViewPopup) accountViewPopup->Close();
}

void AccountViewController::OpenDeleteConfirmation() {
  const Ref<IDeleteAccountConfirmationView> confirmation = accountViewFactory.CreateDeleteAccountConfirmationView();
  // The handler carries the confirmation along, as the controller has no field for it and
  // OnConfirmDeleteClicked() must close the very view that was confirmed.
  confirmation->OnConfirmDeleteClicked.Add(
      confirmation.Lock().get(), [self = Self(), confirmation] { self->OnConfirmDeleteClicked(confirmation); });
}

void AccountViewController::OnConfirmDeleteClicked(const Ref<IDeleteAccountConfirmationView>& confirmationView) {
  // Closing comes before the fiber test, so a confirmation given while a deletion is running still
  // disappears but starts no second deletion.
  if (confirmationView) confirmationView->Close();
  if (!deleteUserFiber.IsTerminated()) return;
  deleteUserFiber.Start(DeleteAccount());
}

Routine AccountViewController::DeleteAccount() {
  const EnumeratorResult<DeleteUserResponse> response;
  co_yield account.DeleteUser(response);
  ShowResultView(response.Value());
}

std::string AccountViewController::ResultText(const DeleteUserResponse& response) {
  // A successful deletion is tested first and outweighs the logout flag. With deleteUserSucceeded
  // false and logoutSucceeded true the second text is chosen; with both false, the third.
  if (response.deleteUserSucceeded) return L::Get("Account data has been deleted.");
  if (response.logoutSucceeded) return L::Get("Failed to delete account data. You had been logged out.");
  return L::Get("Failed to delete account data. Please try again later or contact user support.");
}

void AccountViewController::ShowResultView(const DeleteUserResponse& response) {
  const Ref<IDeleteAccountResultView> resultView = accountViewFactory.CreateDeleteAccountResultView();
  resultView->SetDescription(ResultText(response));
  // The popup goes after every outcome, even a failed deletion, so another attempt begins with a
  // newly opened popup.
  resultView->OnResultClosed.Add(resultView.Lock().get(), [self = Self()] {
    if (self->accountViewPopup) self->accountViewPopup->Close();
  });
}

std::shared_ptr<AccountViewController> AccountViewControllerFactory::CreateAccountViewController() {
  return std::make_shared<AccountViewController>(*accountViewFactory, account, authenticationControllerFactory);
}

}  // namespace tobrin::accounts
