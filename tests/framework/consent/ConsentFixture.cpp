/*
 * Builds the environment of the consent tests and drives it frame by frame. SetUp puts the
 * process-wide platform state into a known condition and creates the world; Start then registers
 * the consent types, loads a configuration and initializes the core. Each frame delivers pending
 * bridge calls and main-thread callbacks, so a test advances by calling Frames. Restart begins a
 * new session on the same stored data, and both it and TearDown first settle open requests.
 */
#include "ConsentFixture.h"

#include "framework/consent/ConsentModule.h"
#include "framework/consent/PrivacyPolicyView.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "framework/core/ThreadUtility.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/locale/DeviceLocale.h"
#include "platform/prefs/Preferences.h"
#include "platform/privacy/PrivacyDialog.h"
#include "platform/runtime/Console.h"

using Platform::PrivacyDialog;

namespace ConsentTests {

// One view covers four consent types, named in a single comma-separated string, while the
// advertising identifier has a view of its own.
json StandardConsentNode() {
  return json::parse(R"({
    "consentTypeViewConfigurations": [
      {"consentType": "PrivacyPolicy, Analytics, Profiling, Over16YearsOld", "consentViewTypeName": "PrivacyPolicyView",
       "askForConsentAutomatically": true},
      {"consentType": "AdvertisingIdentifier", "consentViewTypeName": "AdvertisingIdentifierConsentView",
       "askForConsentAutomatically": true}],
    "consentManagementViewTypeName": "PrivacyPolicyView",
    "consentStatusDataTypeName": "PreferencesConsentStatusData"})");
}

json StandardConfig() {
  return {{"consent", StandardConsentNode()},
          {"core_applicationMetadata",
           {{"privacyPolicyUrl", "https://example.test/pp"}, {"termsOfServiceUrl", "https://example.test/tos"}}},
          {"core.default_pp_screen", {{"useLocalizationModule", false}}}};
}

void ConsentFixture::SetUp() {
  // Counts up across the fixtures of one process, so each gets its own folder; the process id
  // separates processes.
  static int counter = 0;
  dir = std::filesystem::temp_directory_path() /
        ("nubra_consent_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Platform::Paths::SetPersistentDataPath(dir);
  Platform::Preferences::Reload();
  Platform::Console::SetEchoToStderr(false);
  Platform::Console::ClearHistory();

  world = std::make_unique<Platform::World>();
  world->MakeCurrent();
  // Bridge results come first, so a callback they queue for the main thread still runs in the same
  // frame.
  world->onAfterFrame.Subscribe([this] {
    Platform::JavaBridge::DeliverPending(*world);
    ThreadUtility::InvokeAwaitingCallbacks();
  });

  Platform::JavaBridge::Reset();
  Platform::PrivacyDialog::Install();
  Platform::PrivacyDialog::Reset();
  Platform::PrivacyDialog::Configure(Platform::PrivacyDialogSettings::Parse("step"));
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("tracking"));
  Platform::AdvertisingId::ResetCount();
  // Fixed before the locale provider is initialized, so the language of the test machine has no
  // influence.
  Platform::DeviceLocale::SetOverride("en_GB");
  SystemLocaleProvider::Initialize();
  PrivacyPolicyView::ResetPendingDialog();
  Core::Reset();
}

void ConsentFixture::Settle() {
  // Requests still waiting for the user or the platform are answered, so nothing is left
  // suspended when the host goes away.
  for (int i = 0; i < 8 && (PrivacyDialog::IsOpen() || PrivacyPolicyView::IsDialogPending() ||
                            Platform::JavaBridge::PendingCount() > 0);
       ++i) {
    PrivacyDialog::Close();
    Frames(1);
  }
}

void ConsentFixture::TearDown() {
  // Comes first because it steps frames, which needs the world and a running core.
  Settle();
  // The handler captures the fixture, so the subscription ends before the core is reset.
  succeeded.Reset();
  Core::Reset();
  PrivacyPolicyView::ResetPendingDialog();
  Platform::JavaBridge::Reset();
  world.reset();
  Platform::DeviceLocale::SetOverride(std::nullopt);
  Platform::Console::SetEchoToStderr(true);
  std::filesystem::remove_all(dir);
}

void ConsentFixture::Start(const json& config) {
  RegisterConsentTypes();
  Core::Config().Load(config, "test configuration");
  // Subscribed before Initialize, so the success event cannot be missed. The consent service is
  // looked up only once that event arrives; without one, `events` stays empty.
  succeeded = Platform::Listen(Core::InitializationSucceeded, [this] {
    if (auto s = Core::GetService<IConsentService>())
      s->ConsentStatusChanged.Subscribe([this](ConsentType t, ConsentStatus st) { events.emplace_back(t, st); });
  });
  Core::Initialize();
}

// The folder, the world and the locale override are kept, so consent stored earlier is found
// again, while core state, recorded events and console history start anew.
void ConsentFixture::Restart(const json& config) {
  Settle();
  succeeded.Reset();
  Core::Reset();
  Platform::JavaBridge::Reset();
  Platform::PrivacyDialog::Install();
  Platform::PrivacyDialog::Reset();
  Platform::AdvertisingId::ResetCount();
  Platform::Preferences::Reload();
  // Cleared after Settle, whose closing of dialogs may itself have recorded status changes.
  events.clear();
  Platform::Console::ClearHistory();
  Start(config);
}

void ConsentFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
}

int ConsentFixture::StoredInt(const std::string& key) const {
  // Reads the file and not the values in memory, so it shows what was really saved. A missing
  // file, key or int gives -1, which a stored -1 cannot be told apart from.
  auto text = Platform::ReadWholeFile(Platform::Preferences::store().file());
  if (!text) return -1;
  // With exceptions off, malformed text gives a discarded value, which the is_object check turns
  // into -1.
  json doc = json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains(key) || !doc[key].contains("int")) return -1;
  return doc[key]["int"].get<int>();
}

size_t ConsentFixture::LogCount(std::string_view text) const {
  size_t n = 0;
  // The whole line must be equal; a message that merely contains the text does not count.
  for (auto& l : Platform::Console::History()) n += l.text == text ? 1 : 0;
  return n;
}

bool ConsentFixture::Logged(std::string_view fragment) const { return Platform::Console::Contains(fragment); }

}  // namespace ConsentTests
