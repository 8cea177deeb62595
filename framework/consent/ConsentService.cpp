/*
 * Decides which consent views to show, collects their answers and passes them to the status
 * controller. Initialize builds the controller and the sorted view list from the configuration,
 * then starts an automatic request for types still unknown. A request reads the statuses, shows
 * the matching views one after another and applies the answers together at the end. Requests are
 * coroutines that can outlast Deinitialize, so they keep the service alive and compare their
 * controller with the member before applying anything.
 */
#include "framework/consent/ConsentService.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"

namespace Vantor::Privacy {

namespace {
constexpr LogType kLog{"Vantor.Privacy", "ConsentService"};

// The smallest place among the types in the mask counts: a view for the types at places 0 and 3
// sorts as 0.
size_t PriorityIndex(ConsentType mask) {
  for (size_t i = 0; i < std::size(ConsentService::ConsentPriority); ++i)
    if (Contains(mask, ConsentService::ConsentPriority[i])) return i;
  return std::size(ConsentService::ConsentPriority);  // none of them: last
}
}  // namespace

namespace Configuration {
void ConsentTypeViewConfiguration::Read(NodeReader& r) {
  consentType = ReadConsentType(r, "consentType", consentType);
  r.Read("consentViewTypeName", consentViewTypeName);
  r.Read("askForConsentAutomatically", askForConsentAutomatically);
}

void ConsentConfigNode::Read(NodeReader& r) {
  r.Read("consentTypeViewConfigurations", consentTypeViewConfigurations);
  r.Read("consentManagementViewTypeName", consentManagementViewTypeName);
  r.Read("consentStatusDataTypeName", consentStatusDataTypeName);
  r.Read("maskAdvertisingIdentifierValueWhenNotRequired", maskAdvertisingIdentifierValueWhenNotRequired);
}
}  // namespace Configuration

std::shared_ptr<IConsentView> ConsentViewInfo::CreateInstance() const {
  return ReflectionUtility::CreateInstance<IConsentView>(consentViewType);
}

ConsentService::ConsentService()
    : m_consentTypeValues(std::begin(kSingleConsentTypes), std::end(kSingleConsentTypes)) {}

void ConsentService::Initialize() {
  auto& config = Core::Config();
  // Without the node the service still starts but builds no controller: GetConsentStatus then
  // answers Unknown and SetConsentStatus does nothing.
  if (!config.HasKey(Configuration::ConsentConfigNode::KeyName)) {
    Log::ErrorFormat(VANTOR_SITE(kLog), "'{0}' is not set up. This is required for {1} to work.", "ConsentConfigNode",
                     "ConsentService");
    CoreService::Initialize();
    return;
  }
  m_configNode = config.Get<Configuration::ConsentConfigNode>();
  m_consentStatusController = std::make_shared<Data::ConsentStatusController>(m_configNode->consentStatusDataTypeName);
  // The callback captures this, so Deinitialize has to drop the subscription.
  m_controllerSubscription =
      Platform::Listen(m_consentStatusController->ConsentStatusChanged,
                       [this](ConsentType type, ConsentStatus status) { ConsentStatusChanged.Invoke(type, status); });
  m_consentViewsInfo.emplace();
  CreateViewsInfos();
  CoreService::Initialize();
  m_automaticRequest = AskForConsentAutomatically();
  // Nobody awaits this task, so a failure would go unnoticed if it were not logged here.
  m_automaticRequest.OnCompleted([](const Task<Unit>& t) {
    if (!t.IsFaulted()) return;
    try {
      t.Result();
    } catch (const std::exception& e) {
      Log::Error(VANTOR_SITE(kLog), std::string("Asking for consent automatically failed: ") + e.what());
    }
  });
}

void ConsentService::CreateViewsInfos() {
  // The map sorts by name, so the order in which views are first named is kept apart.
  std::vector<std::string> order;  // first use
  std::map<std::string, ConsentViewInfo> table;
  auto lookUp = [&](const std::string& name) -> ConsentViewInfo* {
    if (name.empty()) return nullptr;
    // A current and a former name of one type resolve to the same key and therefore share one
    // entry.
    auto resolved = ReflectionUtility::GetTypeIncludingFormerNames(name);
    if (!resolved || !ReflectionUtility::Implements<IConsentView>(*resolved)) {
      Log::ErrorFormat(VANTOR_SITE(kLog), "{0} consent view type '{1}' not found. Check '{2}'.", "ConsentService", name,
                       "ConsentConfigNode");
      return nullptr;
    }
    // Adds an entry only for a new name; the returned pointer stays valid because later insertions
    // do not move std::map elements.
    auto [it, added] = table.try_emplace(*resolved, ConsentViewInfo{*resolved, ConsentType::None});
    if (added) order.push_back(*resolved);
    return &it->second;
  };
  if (m_configNode->consentTypeViewConfigurations)
    for (auto& entry : *m_configNode->consentTypeViewConfigurations) {
      ConsentViewInfo* info = lookUp(entry.consentViewTypeName);
      if (!info) continue;
      // Entries with the same view add up: PrivacyPolicy in one and Analytics in another give one
      // view that asks for both.
      info->consentType |= entry.consentType;
      m_supportedConsentTypes |= entry.consentType;
    }
  std::vector<ConsentViewInfo> views;
  for (auto& name : order) views.push_back(table[name]);
  // Stable, so views with equal priority stay in the order of the configuration.
  std::stable_sort(views.begin(), views.end(), [](const ConsentViewInfo& a, const ConsentViewInfo& b) {
    return PriorityIndex(a.consentType) < PriorityIndex(b.consentType);
  });
  m_consentViewsInfo = std::move(views);
  // The management view comes from the same table but is not one of the asking views.
  if (!m_configNode->consentManagementViewTypeName.empty())
    if (ConsentViewInfo* info = lookUp(m_configNode->consentManagementViewTypeName)) m_consentConfigurationView = *info;
}

void ConsentService::Deinitialize() {
  // Cleared before the waiters are released, so a resumed AskForConsentAsync finds no views and
  // shows none.
  m_consentViewsInfo.reset();
  m_supportedConsentTypes = ConsentType::None;
  m_controllerSubscription.Reset();
  m_consentConfigurationView.reset();
  // Requests still waiting for the stores resume now, find the service deinitialised and
  // end, so they release what they hold.
  if (auto controller = std::move(m_consentStatusController)) controller->ReleaseWaiters();
  CoreService::Deinitialize();
}

ConsentStatus ConsentService::GetConsentStatus(ConsentType type) {
  if (!IsSingleConsentType(type)) {
    Log::WarningFormat(VANTOR_SITE(kLog),
                       "{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                       "ConsentService", "GetConsentStatus", "consentType");
    return ConsentStatus::Unknown;
  }
  return m_consentStatusController ? m_consentStatusController->GetConsentStatus(type) : ConsentStatus::Unknown;
}

// Splits the mask into single types. It neither saves nor invokes ConsentStatusChanged itself;
// ApplyConsentStatusChange does that for answers from views.
void ConsentService::SetConsentStatus(ConsentType mask, ConsentStatus status) {
  if (!m_consentStatusController) return;
  for (ConsentType type : m_consentTypeValues)
    if (Contains(mask, type)) m_consentStatusController->SetConsentStatus(type, status);
}

// Fills in each single type, with Unknown when there is no controller, so at() on the result is
// valid for those types.
ConsentService::Statuses ConsentService::CurrentStatuses(
    const std::shared_ptr<Data::ConsentStatusController>& controller) const {
  Statuses statuses;
  for (ConsentType type : m_consentTypeValues)
    statuses[type] = controller ? controller->GetConsentStatus(type) : ConsentStatus::Unknown;
  return statuses;
}

Task<Unit> ConsentService::AskForConsentAutomatically() {
  auto self = shared_from_this();
  Log::InfoFormat(VANTOR_SITE(kLog), "{0} {1}", "ConsentService", "AskForConsentAutomatically");
  // Three cases: no value without a configured list, which lets each type through; None for a list
  // with nothing automatic; otherwise the union of the automatic entries.
  std::optional<ConsentType> automatic;
  if (m_configNode && m_configNode->consentTypeViewConfigurations) {
    automatic = ConsentType::None;
    for (auto& entry : *m_configNode->consentTypeViewConfigurations)
      if (entry.askForConsentAutomatically && !entry.consentViewTypeName.empty()) *automatic |= entry.consentType;
  }
  auto controller = m_consentStatusController;
  if (controller) co_await controller->WaitForInitialization();
  controller = m_consentStatusController;  // deinitialised meanwhile: nothing to ask
  if (!controller) co_return Unit{};
  // With PrivacyPolicy and Analytics automatic, both supported, and Analytics already Granted,
  // only PrivacyPolicy is asked.
  ConsentType ask = ConsentType::None;
  for (ConsentType type : m_consentTypeValues)
    if ((!automatic || Contains(*automatic, type)) && controller->GetConsentStatus(type) == ConsentStatus::Unknown)
      ask |= type;
  if (ask != ConsentType::None) co_await AskForConsentAsync(ask);
  co_return Unit{};
}

// Refuses unsupported masks, waits for the stores, shows each view that shares a type with the
// mask, and applies the answers only after the last one. An error from one view ends the request
// with nothing applied.
Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType mask) {
  auto self = shared_from_this();
  // One unsupported type refuses the whole request: asking for PrivacyPolicy and Analytics with
  // only PrivacyPolicy supported leaves Analytics here, and no view opens.
  const ConsentType unsupported = mask & ~m_supportedConsentTypes;
  if (unsupported != ConsentType::None) {
    Log::ErrorFormat(VANTOR_SITE(kLog),
                     "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure "
                     "consent views for missing types in '{4}'.",
                     "ConsentService", "AskForConsentAsync", unsupported, m_supportedConsentTypes, "ConsentConfigNode");
    co_return ConsentViewResult(std::string("Unable to ask for consent. Unsupported consent type."));
  }
  // Held for the whole request: a deinitialisation meanwhile drops the service's
  // reference, and what was absent at the start stays absent.
  auto controller = m_consentStatusController;
  if (controller) co_await controller->WaitForInitialization();
  const Statuses previous = CurrentStatuses(controller);
  // A copy, since Deinitialize can clear the list while a view is still open.
  const std::vector<ConsentViewInfo> views = m_consentViewsInfo ? *m_consentViewsInfo : std::vector<ConsentViewInfo>{};
  std::vector<ConsentState> gathered;
  for (const ConsentViewInfo& view : views) {
    // An overlap is enough, and the view then shows its full set: asking for Analytics opens a
    // view that covers PrivacyPolicy and Analytics with both.
    if (!Intersects(view.consentType, mask)) continue;
    Log::InfoFormat(VANTOR_SITE(kLog), "{0} {1} for type {2} using view {3}.", "ConsentService", "AskForConsentAsync",
                    view.consentType, ReflectionUtility::ShortName(view.consentViewType));
    auto instance = view.CreateInstance();
    // No instance counts as supporting nothing, so it takes the error branch and Show is not
    // called on null.
    const ConsentType supported = instance ? instance->SupportedConsentTypes() : ConsentType::None;
    if (!Contains(supported, view.consentType)) {
      Log::ErrorFormat(VANTOR_SITE(kLog),
                       "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
                       "configuration in '{5}'.",
                       "ConsentService", "AskForConsentAsync", ReflectionUtility::ShortName(view.consentViewType),
                       mask & ~supported, mask, "ConsentConfigNode");
      co_return ConsentViewResult(std::string("Configuration error. Invalid consent type for view."));
    }
    std::vector<ConsentState> shown;
    for (ConsentType type : m_consentTypeValues)
      if (Contains(view.consentType, type))
        shown.push_back({type, controller ? controller->GetConsentStatus(type) : ConsentStatus::Unknown});
    ConsentViewResult result = co_await instance->Show(shown);
    Log::Info(VANTOR_SITE(kLog), [&]() -> std::string {
      std::string text = std::string("ConsentService") + " " + "AskForConsentAsync" + " for type " +
                         ToString(view.consentType) + " using view " +
                         ReflectionUtility::ShortName(view.consentViewType) + ". Result is ";
      if (result.Error) return text + "an error: '" + *result.Error + "'.";
      for (auto& s : *result.ConsentsStates) text += "\n" + ToString(s.consentType) + " : " + ToString(s.consentStatus);
      return text;
    });
    // Answers gathered from earlier views are dropped as well, so a failed request sets no status.
    if (result.Error) co_return ConsentViewResult(*result.Error);
    gathered.insert(gathered.end(), result.ConsentsStates->begin(), result.ConsentsStates->end());
  }
  // A service deinitialised meanwhile no longer applies answers.
  if (controller && controller == m_consentStatusController) ApplyConsentStatusChange(controller, previous, gathered);
  // The caller gets the answers even when they were not applied.
  co_return ConsentViewResult(std::move(gathered));
}

// Shows the single types in one view with their present statuses, whether known or not. Unlike
// AskForConsentAsync it does not wait for the stores.
Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
  auto self = shared_from_this();
  std::shared_ptr<IConsentView> instance =
      m_consentConfigurationView ? m_consentConfigurationView->CreateInstance() : nullptr;
  if (!instance) co_return ConsentViewResult(std::string("Configuration consent view is not configured."));
  auto controller = m_consentStatusController;
  const Statuses previous = CurrentStatuses(controller);
  std::vector<ConsentState> shown;
  for (ConsentType type : m_consentTypeValues) shown.push_back({type, previous.at(type)});
  ConsentViewResult result = co_await instance->Show(shown);
  // Answers count only if the controller held since the start is still the service's own.
  if (!result.Error && controller && controller == m_consentStatusController)
    ApplyConsentStatusChange(controller, previous, *result.ConsentsStates);
  co_return result;
}

// Compares answers with the statuses from before the views opened, not with the present ones. With
// Analytics Unknown and PrivacyPolicy Granted before, answers of Granted for both set, announce
// and save Analytics alone, provided the store takes it.
void ConsentService::ApplyConsentStatusChange(const std::shared_ptr<Data::ConsentStatusController>& controller,
                                              const Statuses& previous, const std::vector<ConsentState>& states) {
  if (!controller) return;
  bool changed = false;
  for (const ConsentState& state : states) {
    auto it = previous.find(state.consentType);
    // A state for a type outside the snapshot, such as a combined mask, is skipped like an
    // unchanged one.
    if (it == previous.end() || it->second == state.consentStatus) continue;
    // Only what the store really took counts as a change: the advertising identifier's
    // store refuses sets and reports its own changes.
    if (!controller->SetConsentStatus(state.consentType, state.consentStatus)) continue;
    Log::InfoFormat(VANTOR_SITE(kLog), "{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.",
                    "ConsentService", "ApplyConsentStatusChange", state.consentType, it->second, state.consentStatus);
    changed = true;
    // Listeners hear of each change before the statuses are saved.
    ConsentStatusChanged.Invoke(state.consentType, state.consentStatus);
  }
  // One save covers the whole set of answers, and none happens when nothing changed.
  if (changed) controller->SaveConsentStatuses();
}

}  // namespace Vantor::Privacy
