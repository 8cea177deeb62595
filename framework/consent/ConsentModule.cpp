/*
 * Ties consent handling to the host program. Registration first makes views, data stores and
 * services known by type name, then adds the options, the scenario steps, the core event listeners
 * and the snapshot. Steps that need the consent service look it up when they execute, and the
 * completion of a request writes its outcome to the events file. File-level state keeps the core
 * subscriptions and the once-only locale flag, and registering again renews both.
 */
#include "framework/consent/ConsentModule.h"

#include <nlohmann/json.hpp>

#include "framework/consent/ApplicationMetadataService.h"
#include "framework/consent/ConsentService.h"
#include "framework/consent/PrivacyPolicyView.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "framework/core/ReflectionUtility.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/locale/DeviceLocale.h"
#include "platform/privacy/PrivacyDialog.h"

namespace Vantor::Privacy {

using nlohmann::json;

namespace {
bool g_localeRead = false;
// Replaced when the module registers again (a second host in one process); never
// destroyed, so nothing unsubscribes from an event that is already gone at exit.
Platform::ScopedSubscription& g_willInitialize = *new Platform::ScopedSubscription;
Platform::ScopedSubscription& g_succeeded = *new Platform::ScopedSubscription;

// Error and states are written independently, so a result with neither gives an empty object.
json ResultJson(const ConsentViewResult& r) {
  json out = json::object();
  if (r.Error) out["error"] = *r.Error;
  if (r.ConsentsStates) {
    out["states"] = json::array();
    for (auto& s : *r.ConsentsStates)
      out["states"].push_back({{"consentType", ToString(s.consentType)}, {"status", ToString(s.consentStatus)}});
  }
  return out;
}

// Throws for missing or unreadable 'types', so a step with bad input fails before a request
// starts.
ConsentType StepTypes(const json& step) {
  if (!step.contains("types")) throw std::invalid_argument("needs 'types' (e.g. \"Analytics, Profiling\")");
  auto mask = ParseConsentType(step["types"]);
  if (!mask) throw std::invalid_argument("'types' must name consent types, got " + step["types"].dump());
  return *mask;
}

// Looked up at each step because the service may not be running; throwing turns a null service
// into a step error.
std::shared_ptr<IConsentService> RequireService() {
  auto service = Core::GetService<IConsentService>();
  if (!service) throw std::invalid_argument("the consent service is not running");
  return service;
}

// The label is copied into the callback, which may run long after the step has returned.
void WriteWhenDone(const std::string& what, Task<ConsentViewResult> task) {
  task.OnCompleted([what](const Task<ConsentViewResult>& t) {
    json fields;
    // Result() can throw for a failed task; the message is then recorded, so a failed request also
    // leaves an event.
    try {
      fields = ResultJson(t.Result());
    } catch (const std::exception& e) {
      fields = {{"exception", e.what()}};
    }
    fields["request"] = what;
    Platform::EventsFile::Write("consent_result", fields);
  });
}
}  // namespace

void RegisterConsentTypes() {
  // Configuration refers to views by name; ConsentService accepts only a registered type that
  // implements IConsentView.
  ReflectionUtility::Register<PrivacyPolicyView, IConsentView>(PrivacyPolicyView::TypeName);
  ReflectionUtility::Register<AdvertisingIdentifierConsentView, IConsentView>(
      AdvertisingIdentifierConsentView::TypeName);
  // The former name is registered with the type, so a lookup that includes former names still
  // resolves it.
  ReflectionUtility::Register<Data::PreferencesConsentStatusData, Data::IConsentStatusData>(
      Data::PreferencesConsentStatusData::TypeName, {.formerNames = {"Vantor.Privacy.PrefsConsentStatusData"}});
  ReflectionUtility::Register<Data::DataServiceConsentStatusData, Data::IConsentStatusData>(
      Data::DataServiceConsentStatusData::TypeName);
  ReflectionUtility::Register<Data::PlatformAdvertisingIdentifierStatusData, Data::IAdvertisingIdentifierStatusData>(
      Data::PlatformAdvertisingIdentifierStatusData::TypeName);
  // The metadata service first: the consent service's first request may need its addresses.
  Core::RegisterService<Metadata::ApplicationMetadataService, Metadata::IApplicationMetadataService>(
      Metadata::ApplicationMetadataService::TypeName);
  Core::RegisterService<ConsentService, IConsentService>(ConsentService::TypeName);
}

void RegisterConsentModule(Platform::Host& host) {
  RegisterConsentTypes();
  Platform::PrivacyDialog::Install();

  auto& o = host.options();
  o.Add("--locale", "LL_CC", "device locale, e.g. de_AT (default: LC_ALL, LC_MESSAGES, LANG)",
        [](const std::string& v) { Platform::DeviceLocale::SetOverride(v); });
  o.Add("--package-name", "NAME", "package name of the running application", [](const std::string& v) {
    if (v.empty()) throw std::invalid_argument("needs a name");
    Platform::DeviceLocale::SetPackageName(v);
  });
  o.Add("--adid", "MODE[:FRAMES]", "advertising identifier answer: tracking, limited or refuse",
        [](const std::string& v) { Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse(v)); });
  o.Add("--privacy-dialog", "CLOSE", "how the privacy dialog closes: frames:N, step or never",
        [](const std::string& v) { Platform::PrivacyDialog::Configure(Platform::PrivacyDialogSettings::Parse(v)); });

  // The device locale of a recorded run travels with it.
  host.onBoot.Subscribe([&host] {
    Platform::Recording* recording = host.recording();
    // A recording that already has the option keeps its value.
    if (!recording || recording->HasOption("--locale")) return;
    auto locale = Platform::DeviceLocale::Current();
    // Language "de" with country "AT" gives "de_AT", a bare language gives "de", and no locale at
    // all gives "C".
    recording->SetOption("--locale", !locale                   ? std::string("C")
                                     : locale->country.empty() ? locale->language
                                                               : locale->language + "_" + locale->country);
  });

  auto& a = host.scenario();
  a.Register("privacy_dialog_close", "the user accepts the open privacy dialog", [](const json&) {
    // The event is written whatever Close() returns, so a step that closed nothing still shows up.
    bool closed = Platform::PrivacyDialog::Close();
    Platform::EventsFile::Write("privacy_dialog", {{"closed", closed}});
  });
  a.Register("adid_answer", "later advertising identifier requests: {\"mode\": tracking|limited|refuse, \"frames\"}",
             [](const json& step) {
               if (!step.contains("mode") || !step["mode"].is_string())
                 throw std::invalid_argument("needs 'mode': tracking, limited or refuse");
               // Rebuilds the form of the --adid option so both go through the same parser: mode
               // "limited" with frames 3 becomes "limited:3".
               std::string spec = step["mode"].get<std::string>();
               if (step.contains("frames")) {
                 if (!step["frames"].is_number_integer()) throw std::invalid_argument("'frames' must be an integer");
                 spec += ":" + std::to_string(step["frames"].get<int>());
               }
               Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse(spec));
             });
  a.Register("consent_ask", "ask for {\"types\"} through the consent views", [](const json& step) {
    // The types are parsed once for the label and once for the request; either parse throws before
    // the request starts.
    WriteWhenDone("ask " + ToString(StepTypes(step)), RequireService()->AskForConsentAsync(StepTypes(step)));
  });
  a.Register("consent_manage", "open the consent management view",
             [](const json&) { WriteWhenDone("manage", RequireService()->OpenConsentManagementAsync()); });
  a.Register("consent_set", "set {\"types\"} to {\"status\"} silently (no event, no save)", [](const json& step) {
    // A missing status and an unreadable one both end as nullopt and give the same error.
    auto status = step.contains("status") ? ParseConsentStatus(step["status"]) : std::nullopt;
    if (!status) throw std::invalid_argument("needs 'status': Unknown, Granted or Denied");
    RequireService()->SetConsentStatus(StepTypes(step), *status);
  });

  // The device locale is read once, before the services first start.
  g_localeRead = false;
  g_willInitialize = Platform::Listen(Core::WillInitialize, [] {
    // exchange returns the earlier value, so only the first start after registration reads the
    // locale; a restart of the services keeps it.
    if (std::exchange(g_localeRead, true)) return;
    SystemLocaleProvider::Initialize();
  });
  g_succeeded = Platform::Listen(Core::InitializationSucceeded, [] {
    // One listener per service, also when the host starts again.
    static std::weak_ptr<IConsentService> listened;
    // Belongs to the service in listened and means nothing without it.
    static Platform::SubscriptionId id = 0;
    // The old service can still be alive, and can even be the same one; without this its changes
    // would be written twice.
    if (auto old = listened.lock()) old->ConsentStatusChanged.Unsubscribe(id);
    listened.reset();
    if (auto service = Core::GetService<IConsentService>()) {
      id = service->ConsentStatusChanged.Subscribe([](ConsentType type, ConsentStatus status) {
        Platform::EventsFile::Write("consent_status", {{"consentType", ToString(type)}, {"status", ToString(status)}});
      });
      // Kept weakly, so the listener does not prolong the life of a stopped service.
      listened = service;
    }
  });
  host.AddSnapshot("consent", [] {
    json s = {{"privacyDialogOpen", Platform::PrivacyDialog::IsOpen()},
              {"culture", SystemLocaleProvider::GetCultureInfo().name},
              {"region", SystemLocaleProvider::GetRegionInfo().name}};
    // Statuses and the policy address appear only while their services can be found.
    if (auto service = Core::GetService<IConsentService>())
      for (ConsentType type : kSingleConsentTypes)
        s["statuses"][ToString(type)] = ToString(service->GetConsentStatus(type));
    if (auto metadata = Core::GetService<Metadata::IApplicationMetadataService>())
      s["privacyPolicyUrl"] = metadata->GetPrivacyPolicyUrl();
    return s;
  });
}

}  // namespace Vantor::Privacy
