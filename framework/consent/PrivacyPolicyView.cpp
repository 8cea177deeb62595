/*
 * Shows the native terms and privacy popup and turns its closing into Granted for every state
 * passed in. Show marks the dialog as pending, subscribes to a named scene object, sends settings
 * and texts over the Java bridge and suspends. The close message reaches
 * PrivacyPolicyViewController, whose event removes the scene object and completes the pending
 * task, which lets Show finish. Nothing but that close completes the task.
 */
#include "framework/consent/PrivacyPolicyView.h"

#include "framework/consent/ApplicationMetadataService.h"
#include "framework/consent/ILocalizationService.h"
#include "framework/consent/NativeProxyUtility.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"

namespace Vantor::Privacy {

namespace {
constexpr LogType kLog{"Vantor.Privacy", "PrivacyPolicyView"};

// The pending dialog of the process: every view instance shares it, so requests that
// overlap can never open a second dialog.
std::shared_ptr<TaskCompletionSource<bool>>& PendingDialog() {
  // Null until the first dialog and after a reset. It is returned by reference so that callers can
  // replace it.
  static std::shared_ptr<TaskCompletionSource<bool>> pending;
  return pending;
}
}  // namespace

void PrivacyPolicyViewConfigNode::Read(NodeReader& r) {
  r.Read("termsOfServiceUrl", termsOfServiceUrl);
  r.Read("privacyPolicyUrl", privacyPolicyUrl);
  r.Read("companyIndex", companyIndex);
  r.Read("pauseGameWhenDisplayingPopup", pauseGameWhenDisplayingPopup);
  r.Read("useLocalizationModule", useLocalizationModule);
  // The Key fields are looked up in the localisation service. The Text fields further down are
  // shown when that service is absent or not enabled in the node.
  r.Read("popupTitleKey", popupTitleKey);
  r.Read("popupContentKey", popupContentKey);
  r.Read("privacyPolicyButtonLabelKey", privacyPolicyButtonLabelKey);
  r.Read("termsOfServiceButtonLabelKey", termsOfServiceButtonLabelKey);
  r.Read("acknowledgeButtonLabelKey", acknowledgeButtonLabelKey);
  r.Read("cancelMessageKey", cancelMessageKey);
  r.Read("popupTitleText", popupTitleText);
  r.Read("popupContentText", popupContentText);
  r.Read("privacyPolicyButtonLabelText", privacyPolicyButtonLabelText);
  r.Read("termsOfServiceButtonLabelText", termsOfServiceButtonLabelText);
  r.Read("acknowledgeButtonLabelText", acknowledgeButtonLabelText);
  r.Read("cancelMessageText", cancelMessageText);
}

// Other messages and the payload are ignored.
void PrivacyPolicyViewController::OnNativeMessage(const std::string& method, const std::string&) {
  if (method == "NativePopupClosed") PopupClosed.Invoke();
}

// A completed entry no longer counts, which covers the time between the popup closing and Show
// clearing it.
bool PrivacyPolicyView::IsDialogPending() {
  auto& pending = PendingDialog();
  return pending && !pending->IsCompleted();
}

// Only forgets the entry. A Show already suspended holds its own pointer and goes on waiting for
// its popup.
void PrivacyPolicyView::ResetPendingDialog() { PendingDialog().reset(); }

Task<ConsentViewResult> PrivacyPolicyView::Show(std::vector<ConsentState> states) {
  // Nothing is awaited between this check and the assignment to PendingDialog below, so another
  // request on the same thread cannot slip in between.
  if (IsDialogPending()) co_return ConsentViewResult(std::string("Can't show multiple consent screens at once"));
  // Read before anything is opened: a node that cannot be used fails the request cleanly.
  auto node = Core::Config().Get<PrivacyPolicyViewConfigNode>();

  auto pending = std::make_shared<TaskCompletionSource<bool>>();
  PendingDialog() = pending;
  // The receiver and its subscription exist before the popup opens, so even a very early close is
  // heard.
  auto* proxy = NativeProxyUtility::GetOrAdd<PrivacyPolicyViewController>(ProxyObjectName);
  // The handler needs its own id to unsubscribe, but the id is known only once Subscribe returns.
  // The shared cell is captured first and filled afterwards.
  auto subscription = std::make_shared<Platform::SubscriptionId>();
  Platform::Ref<PrivacyPolicyViewController> proxyRef(proxy);
  *subscription = proxy->PopupClosed.Subscribe([proxyRef, subscription, pending] {
    // OnPopupClosed: a second close is ignored.
    if (auto* p = proxyRef.get()) p->PopupClosed.Unsubscribe(*subscription);
    // Removed before the task completes, so code resumed by it can open a new popup with a fresh
    // receiver; GetOrAdd passes over an object that is being destroyed.
    NativeProxyUtility::Remove(ProxyObjectName);
    pending->TrySetResult(true);
  });

  std::string privacyPolicyUrl, termsOfServiceUrl;
  // Without a metadata service both addresses go to the popup as empty strings.
  if (auto metadata = Core::GetService<Metadata::IApplicationMetadataService>()) {
    privacyPolicyUrl = metadata->GetPrivacyPolicyUrl();
    termsOfServiceUrl = metadata->GetTermsOfServiceUrl();
  }
  // Sent ahead of the show call, so the pause setting is in place when the popup opens.
  Platform::JavaBridge::CallStatic(JavaClass, "ConfigureTosAndPrivacyPolicyPopup",
                                   {node->pauseGameWhenDisplayingPopup});

  std::string title = node->popupTitleText, content = node->popupContentText,
              ppLabel = node->privacyPolicyButtonLabelText, tosLabel = node->termsOfServiceButtonLabelText,
              ackLabel = node->acknowledgeButtonLabelText, cancel = node->cancelMessageText;
  auto localization = Core::GetService<Localization::ILocalizationService>();
  if (!localization) {
    // A missing service is logged but does not stop the request; the popup opens with the node's
    // own texts.
    if (node->useLocalizationModule)
      Log::Error(VANTOR_SITE(kLog),
                 "There is no Localization module in the project. Check your Privacy Policy View Config Node.");
  } else if (node->useLocalizationModule) {
    title = localization->GetString(node->popupTitleKey);
    content = localization->GetString(node->popupContentKey);
    ppLabel = localization->GetString(node->privacyPolicyButtonLabelKey);
    tosLabel = localization->GetString(node->termsOfServiceButtonLabelKey);
    ackLabel = localization->GetString(node->acknowledgeButtonLabelKey);
    cancel = localization->GetString(node->cancelMessageKey);
  }
  // The order matters and the compiler cannot check it, as all eight are strings: terms come
  // before privacy, both in the labels and in the addresses.
  Platform::JavaBridge::CallStatic(
      JavaClass, "ShowTosAndPrivacyPolicyPopup",
      {title, content, tosLabel, ppLabel, ackLabel, termsOfServiceUrl, privacyPolicyUrl, cancel});

  co_await pending->task();
  // After ResetPendingDialog another Show may have stored its own entry, so this one clears the
  // entry only if it is still its own.
  if (PendingDialog() == pending) PendingDialog().reset();
  std::vector<ConsentState> granted;
  // The incoming status is not looked at: {PrivacyPolicy, Denied} comes back as {PrivacyPolicy,
  // Granted}. This view never reports a denial, and an empty list gives an empty success.
  for (auto& s : states) granted.push_back({s.consentType, ConsentStatus::Granted});
  co_return ConsentViewResult(std::move(granted));
}

}  // namespace Vantor::Privacy
