#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "framework/consent/PrivacyPolicyView.h"
#include "framework/core/ReflectionUtility.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/prefs/Preferences.h"
#include "platform/privacy/PrivacyDialog.h"
#include "platform/runtime/Console.h"

namespace ConsentTests {
namespace {

using Platform::PrivacyDialog;
using Event = std::pair<ConsentType, ConsentStatus>;
// Each of these is a single type, so masks are built with |, as in PP | AN. The distinction
// matters to the service: SetConsentStatus and AskForConsentAsync take a mask, GetConsentStatus
// takes exactly one type.
constexpr ConsentType PP = ConsentType::PrivacyPolicy, AN = ConsentType::Analytics, PR = ConsentType::Profiling,
                      AD = ConsentType::AdvertisingIdentifier, O16 = ConsentType::Over16YearsOld;
// On disk Granted is 1 and Denied is 2; the tests below compare against those numbers directly.
constexpr ConsentStatus Granted = ConsentStatus::Granted, Denied = ConsentStatus::Denied,
                        Unknown = ConsentStatus::Unknown;

// A view that answers at once with a scripted status, recording the order of asks.
template <int N>
class ScriptedView : public IConsentView {
 public:
  // The script is static because the service creates its views from the type name in the
  // configuration, so a test has no instance to set up. The template number gives ViewA and ViewB
  // separate copies of these fields.
  static inline ConsentType supported = ConsentType::All;
  static inline ConsentStatus answer = ConsentStatus::Granted;
  // Borrowed from the running test and null between tests, which is why Show checks it before
  // writing.
  static inline std::vector<std::string>* journal = nullptr;
  // One entry per call, holding the states as the service passed them in, before the scripted
  // answer replaces them.
  static inline std::vector<std::vector<ConsentState>> shown;
  static inline std::optional<std::string> error;  // answered instead of the states
  ConsentType SupportedConsentTypes() const override { return supported; }
  // The returned task is already completed, so a request that meets only scripted views finishes
  // inside AskForConsentAsync and needs no frame. The states arrive by value: a copy goes into the
  // record, then the same vector is overwritten and moved into the result. With the default
  // answer, {PR, Unknown} is recorded and {PR, Granted} is returned.
  Task<ConsentViewResult> Show(std::vector<ConsentState> states) override {
    shown.push_back(states);
    // Written before the error is considered, so a view that fails still shows up in the order of
    // asks.
    if (journal) journal->push_back("view " + std::to_string(N));
    if (error) return Task<ConsentViewResult>::FromResult(ConsentViewResult(*error));
    for (auto& s : states) s.consentStatus = answer;
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::move(states)));
  }
};
using ViewA = ScriptedView<1>;
using ViewB = ScriptedView<2>;

class ConsentServiceTest : public ConsentFixture {
 protected:
  // The base runs first because it prepares the empty host. The view names must be registered
  // before Start, since the configuration refers to views by these names. The static script is
  // reset here because it outlives a test: an error left in ViewB would otherwise fail requests in
  // a later one.
  void SetUp() override {
    ConsentFixture::SetUp();
    ReflectionUtility::Register<ViewA, IConsentView>("Tests.ViewA");
    ReflectionUtility::Register<ViewB, IConsentView>("Tests.ViewB");
    ViewA::supported = ViewB::supported = ConsentType::All;
    ViewA::answer = ViewB::answer = Granted;
    ViewA::error = ViewB::error = std::nullopt;
    ViewA::shown.clear();
    ViewB::shown.clear();
    ViewA::journal = ViewB::journal = &journal;
  }
  // The journal is a member of this fixture while the pointers to it are static, so they are
  // cleared before the fixture is destroyed and would otherwise dangle.
  void TearDown() override {
    ViewA::journal = ViewB::journal = nullptr;
    ConsentFixture::TearDown();
  }
  // Replaces the whole list of views, so neither standard entry remains and only the given views
  // can be asked. The rest of the standard configuration stays. The store is also given by type
  // name, which lets a test name one that cannot be created.
  static json ConfigWith(json views, std::string store = "PreferencesConsentStatusData") {
    json config = StandardConfig();
    config["consent"]["consentTypeViewConfigurations"] = std::move(views);
    config["consent"]["consentStatusDataTypeName"] = std::move(store);
    return config;
  }
  // The types are text and may name several, as in "Analytics, AdvertisingIdentifier". Automatic
  // asking is off by default, so that a scripted view is reached only by the request the test
  // makes itself.
  static json Entry(const char* types, const char* view, bool automatic = false) {
    return {{"consentType", types}, {"consentViewTypeName", view}, {"askForConsentAutomatically", automatic}};
  }
  std::vector<std::string> journal;
};

// Walks one installation through its first launch and a restart. The order is fixed: the device
// answers for the identifier, then the dialog opens for the other four types, and closing it
// grants those four together.
TEST_F(ConsentServiceTest, FreshInstallAsksThroughThePrivacyViewAndTheIdentifierStore) {
  Start();
  ASSERT_NE(service(), nullptr);
  EXPECT_TRUE(Logged("ConsentService AskForConsentAutomatically"));
  EXPECT_FALSE(PrivacyDialog::IsOpen());  // waits for the identifier's answer first
  // One frame is enough for both steps: the identifier's answer is delivered, and the waiting
  // automatic request goes on to open the dialog.
  Frames(1);
  EXPECT_EQ(events, (std::vector<Event>{{AD, Granted}}));
  ASSERT_TRUE(PrivacyDialog::IsOpen());
  EXPECT_TRUE(
      Logged("ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics, Profiling, Over16YearsOld "
             "using view PrivacyPolicyView."));
  auto configure = Platform::JavaBridge::CallsTo(PrivacyPolicyView::JavaClass, "ConfigureTosAndPrivacyPolicyPopup");
  ASSERT_EQ(configure.size(), 1u);
  EXPECT_TRUE(configure[0].Bool(0));
  auto shown = PrivacyDialog::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Important Notice");
  EXPECT_EQ(shown[0].tosButton, "Terms of Service");
  EXPECT_EQ(shown[0].ppButton, "Privacy Policy");
  EXPECT_EQ(shown[0].acknowledgeButton, "Accept & Continue");
  EXPECT_EQ(shown[0].tosUrl, "https://example.test/tos");
  EXPECT_EQ(shown[0].ppUrl, "https://example.test/pp");
  EXPECT_EQ(shown[0].cancelMessage, "You need to accept the privacy policy first.");
  // An open dialog has decided nothing yet, so the status stays Unknown until the close message is
  // delivered.
  EXPECT_EQ(service()->GetConsentStatus(AN), Unknown);

  // Close only makes the native side send its message. The world delivers it after the next frame,
  // so the results must not be checked before Frames(1).
  ASSERT_TRUE(PrivacyDialog::Close());
  Frames(1);
  EXPECT_EQ(events, (std::vector<Event>{{AD, Granted}, {PP, Granted}, {AN, Granted}, {PR, Granted}, {O16, Granted}}));
  EXPECT_EQ(LogCount("ConsentService ApplyConsentStatusChange consent type 'Over16YearsOld' status changed from "
                     "'Unknown' to 'Granted'."),
            1u);
  EXPECT_TRUE(
      Logged("Result is \nPrivacyPolicy : Granted\nAnalytics : Granted\nProfiling : Granted\n"
             "Over16YearsOld : Granted"));
  // Saved at once, not only at quit.
  for (const char* key : {"consent_status_PrivacyPolicy", "consent_status_Analytics", "consent_status_Profiling",
                          "consent_status_Over16YearsOld", "consent_status_AdvertisingIdentifier"})
    EXPECT_EQ(StoredInt(key), 1) << key;
  EXPECT_TRUE(service()->automaticRequest().IsCompleted());
  // The object that receives the native close message exists only while a dialog is pending.
  EXPECT_EQ(world->Find(PrivacyPolicyView::ProxyObjectName), nullptr);

  // A restart with the stored answers asks nothing and reports nothing.
  Restart();
  // Several frames are run so that a late identifier answer or a late dialog would still be caught
  // by the checks for emptiness.
  Frames(3);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(PrivacyDialog::shown().empty());
  for (ConsentType t : kSingleConsentTypes) EXPECT_EQ(service()->GetConsentStatus(t), Granted) << ToString(t);
}

TEST_F(ConsentServiceTest, IdentifierStatusFollowsTheDevice) {
  struct Case {
    const char* adid;
    ConsentStatus status;
  } cases[] = {{"tracking", Granted}, {"limited", Denied}, {"refuse", Denied}, {"limited:3", Denied}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.adid);
    // The deletion has to be saved, because Restart reads preferences back from disk. Without it
    // the previous case's status would survive: "limited" and "refuse" both give Denied, so the
    // second of them would be no change and raise no event.
    Platform::Preferences::DeleteAll();
    Platform::Preferences::Save();
    Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse(c.adid));
    Restart();
    // More than one frame, because the device need not answer on the first.
    Frames(4);
    EXPECT_EQ(events, (std::vector<Event>{{AD, c.status}}));
    EXPECT_EQ(service()->GetConsentStatus(AD), c.status);
    // The same answer on the next launch raises nothing.
    Restart();
    Frames(4);
    // Looks at the identifier alone; the privacy types have no stored answer here, since the test
    // never closes their dialog.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](auto& e) { return e.first == AD; }));
  }
}

TEST_F(ConsentServiceTest, BitmaskArgumentsAndSilentSet) {
  Start(ConfigWith(json::array({Entry("All", "Tests.ViewA")})));
  const std::string warning =
      "ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method does not support 'consentType' "
      "parameter in form of bitmask.";
  // All, a pair and None are each rejected with Unknown and one warning, hence three lines. None
  // counts as invalid too, because it names no single type.
  EXPECT_EQ(service()->GetConsentStatus(ConsentType::All), Unknown);
  EXPECT_EQ(service()->GetConsentStatus(PP | AN), Unknown);
  EXPECT_EQ(service()->GetConsentStatus(ConsentType::None), Unknown);
  EXPECT_EQ(LogCount(warning), 3u);

  // Lets startup finish first, so the cleared list can be filled only by the call that follows.
  Frames(1);
  events.clear();
  // Sets both types in the mask, but only in the preferences held in memory: GetInt sees 2 at
  // once, while StoredInt reads the file and still finds nothing. No event is raised either, so a
  // caller who needs listeners told or the value kept must see to that separately.
  service()->SetConsentStatus(PP | AN, Denied);
  EXPECT_EQ(Platform::Preferences::GetInt("consent_status_PrivacyPolicy"), 2);
  EXPECT_EQ(Platform::Preferences::GetInt("consent_status_Analytics"), 2);
  EXPECT_EQ(service()->GetConsentStatus(PR), Unknown);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(StoredInt("consent_status_PrivacyPolicy"), -1);  // not saved
}

TEST_F(ConsentServiceTest, StoredStatusesOutsideTheEnumerationReadUnknown) {
  Platform::Preferences::SetInt("consent_status_Analytics", 7);
  Platform::Preferences::SetInt("consent_status_Profiling", -1);
  Platform::Preferences::SetInt("consent_status_AdvertisingIdentifier", 3);
  // The control value: 2 is in range and reads back as Denied, which shows that 7 and -1 turn into
  // Unknown because of their range and not because stored values are ignored.
  Platform::Preferences::SetInt("consent_status_PrivacyPolicy", 2);
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("refuse"));
  Start(ConfigWith(json::array({Entry("All", "Tests.ViewA")})));
  EXPECT_EQ(service()->GetConsentStatus(AN), Unknown);
  EXPECT_EQ(service()->GetConsentStatus(PR), Unknown);
  EXPECT_EQ(service()->GetConsentStatus(PP), Denied);
}

TEST_F(ConsentServiceTest, UnsupportedTypesFailAtOnceAndShowNothing) {
  Start(ConfigWith(json::array({Entry("PrivacyPolicy", "PrivacyPolicyView")})));
  // The mask is checked against the configured types before a view is shown. Only Privacy Policy
  // is configured, so the request fails as a whole although half of it could be asked, and the log
  // names just the missing part, Analytics.
  auto task = service()->AskForConsentAsync(PP | AN);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result().Error, "Unable to ask for consent. Unsupported consent type.");
  EXPECT_FALSE(task.Result().ConsentsStates.has_value());
  EXPECT_EQ(LogCount("ConsentService AskForConsentAsync unable to ask for consent of type 'Analytics'. Supported "
                     "consent types are 'PrivacyPolicy'. Configure consent views for missing types in "
                     "'ConsentConfigNode'."),
            1u);
  EXPECT_TRUE(PrivacyDialog::shown().empty());
}

TEST_F(ConsentServiceTest, ViewThatDoesNotSupportItsTypesFailsTheRequest) {
  // The configuration promises Analytics from this view while the view itself offers only the
  // privacy policy. The check on configured types therefore passes, and the mismatch comes out
  // only when the request reaches the view, after ViewA has already answered.
  ViewB::supported = PP;
  Start(ConfigWith(json::array({Entry("PrivacyPolicy", "Tests.ViewA"), Entry("Analytics", "Tests.ViewB")})));
  auto task = service()->AskForConsentAsync(PP | AN);
  Frames(1);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result().Error, "Configuration error. Invalid consent type for view.");
  EXPECT_EQ(LogCount("ConsentService AskForConsentAsync 'ViewB' does not support consent types 'Analytics'. Asking for "
                     "consent type 'PrivacyPolicy, Analytics' failed. Fix configuration in 'ConsentConfigNode'."),
            1u);
  // The first view answered, but nothing of a failed request is applied.
  EXPECT_EQ(ViewA::shown.size(), 1u);
  EXPECT_EQ(service()->GetConsentStatus(PP), Unknown);
  // Filters by type because the identifier may report its own status during the same frame.
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](auto& e) { return e.first == PP; }));
}

TEST_F(ConsentServiceTest, ViewErrorEndsTheRequestAndDiscardsEarlierAnswers) {
  ViewB::error = "user went away";
  Start(ConfigWith(json::array({Entry("PrivacyPolicy", "Tests.ViewA"), Entry("Analytics", "Tests.ViewB")})));
  Frames(1);
  events.clear();
  // Views are asked one after the other and each result is logged as it comes, but answers are
  // applied only once the last view has succeeded. Here ViewA grants, ViewB fails, and the grant
  // is dropped with the request.
  auto task = service()->AskForConsentAsync(PP | AN);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result().Error, "user went away");
  EXPECT_FALSE(task.Result().ConsentsStates.has_value());
  EXPECT_EQ(journal, (std::vector<std::string>{"view 1", "view 2"}));
  EXPECT_EQ(LogCount("ConsentService AskForConsentAsync for type PrivacyPolicy using view ViewA. Result is \n"
                     "PrivacyPolicy : Granted"),
            1u);
  EXPECT_EQ(LogCount("ConsentService AskForConsentAsync for type Analytics using view ViewB. Result is an error: "
                     "'user went away'."),
            1u);
  // The first view's answer is not applied.
  EXPECT_EQ(service()->GetConsentStatus(PP), Unknown);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Logged("status changed"));
}

TEST_F(ConsentServiceTest, ViewsAreAskedInPriorityOrderWithTheirWholeMask) {
  // Listed identifier first; over-16 must still be asked before it.
  Start(ConfigWith(json::array({Entry("AdvertisingIdentifier", "Tests.ViewB"), Entry("Over16YearsOld", "Tests.ViewA"),
                                Entry("Profiling", "Tests.ViewA")})));
  // Three entries give two views: those naming the same view are merged, so ViewA ends up with
  // Profiling and Over16YearsOld. The merged view comes first although the configuration lists the
  // identifier's view before it.
  ASSERT_TRUE(service()->consentViewsInfo().has_value());
  ASSERT_EQ(service()->consentViewsInfo()->size(), 2u);
  EXPECT_EQ(service()->consentViewsInfo()->at(0).consentType, PR | O16);
  Frames(1);
  journal.clear();
  ViewA::shown.clear();
  auto task = service()->AskForConsentAsync(O16 | AD);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(journal, (std::vector<std::string>{"view 1", "view 2"}));
  // The view shows its whole mask, also Profiling that was not asked for.
  ASSERT_EQ(ViewA::shown.size(), 1u);
  // The states follow the order of the enumeration, not of the configuration, where Over16YearsOld
  // was listed before Profiling.
  EXPECT_EQ(ViewA::shown[0], (std::vector<ConsentState>{{PR, Unknown}, {O16, Unknown}}));
}

TEST_F(ConsentServiceTest, OnlyRealChangesAreReported) {
  // The device says Denied while the view will claim Granted for both of its types. The
  // identifier's event comes from the device; the view's answer then changes Analytics only, since
  // the identifier cannot be set from outside and keeps its status.
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("limited"));
  // A view that claims the identifier is granted: its store refuses, so nothing is reported.
  Start(ConfigWith(json::array({Entry("Analytics, AdvertisingIdentifier", "Tests.ViewA", true)})));
  Frames(1);
  EXPECT_EQ(events, (std::vector<Event>{{AD, Denied}, {AN, Granted}}));
  EXPECT_EQ(service()->GetConsentStatus(AD), Denied);
  EXPECT_EQ(LogCount("You can't set advertising identifier consent status. This action will have no effect!"), 1u);
  EXPECT_FALSE(Logged("consent type 'AdvertisingIdentifier' status changed"));

  // A view that answers every status unchanged: no line, no event, no save.
  events.clear();
  Platform::Console::ClearHistory();
  ViewA::answer = Granted;
  // Analytics is already Granted and the view answers Granted again. The caller still receives the
  // states, but comparing old and new status finds nothing to apply.
  auto task = service()->AskForConsentAsync(AN);
  ASSERT_TRUE(task.IsCompleted());
  ASSERT_TRUE(task.Result().ConsentsStates.has_value());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Logged("status changed"));
}

TEST_F(ConsentServiceTest, ManagementViewShowsAllTypes) {
  Start();
  // Answers the automatic request first, so that all five types are Granted. Denying Analytics
  // then leaves exactly one difference for the management dialog to undo, which is why a single
  // event is expected from five returned states.
  Frames(1);
  PrivacyDialog::Close();
  Frames(1);
  service()->SetConsentStatus(AN, Denied);
  events.clear();
  auto task = service()->OpenConsentManagementAsync();
  Frames(1);
  ASSERT_TRUE(PrivacyDialog::IsOpen());
  EXPECT_FALSE(task.IsCompleted());
  PrivacyDialog::Close();
  Frames(1);
  ASSERT_TRUE(task.IsCompleted());
  ASSERT_TRUE(task.Result().ConsentsStates.has_value());
  EXPECT_EQ(task.Result().ConsentsStates->size(), 5u);
  EXPECT_EQ(events, (std::vector<Event>{{AN, Granted}}));
}

TEST_F(ConsentServiceTest, MissingConsentNodeDegrades) {
  json config = StandardConfig();
  config.erase("consent");
  Start(config);
  ASSERT_NE(service(), nullptr);
  EXPECT_EQ(LogCount("'ConsentConfigNode' is not set up. This is required for ConsentService to work."), 1u);
  EXPECT_EQ(service()->GetConsentStatus(PP), Unknown);
  // With no configuration there is no store behind the service, so setting a status is accepted
  // but writes no key.
  service()->SetConsentStatus(PP, Granted);
  EXPECT_FALSE(Platform::Preferences::HasKey("consent_status_PrivacyPolicy"));
  auto ask = service()->AskForConsentAsync(PP);
  EXPECT_EQ(ask.Result().Error, "Unable to ask for consent. Unsupported consent type.");
  // An empty mask has no unsupported type in it, so it succeeds with an empty list instead of
  // failing like the request above.
  auto none = service()->AskForConsentAsync(ConsentType::None);
  ASSERT_TRUE(none.IsCompleted());
  ASSERT_TRUE(none.Result().ConsentsStates.has_value());
  EXPECT_TRUE(none.Result().ConsentsStates->empty());
  EXPECT_EQ(service()->OpenConsentManagementAsync().Result().Error, "Configuration consent view is not configured.");
}

TEST_F(ConsentServiceTest, AskingAfterDeinitialisationTouchesNothing) {
  Start();
  Frames(1);
  // Keeps the service object alive after the host has let go of it, as a caller with its own
  // pointer would.
  auto held = service();
  Core::Deinitialize();
  // Shutdown drops the views, the supported types and the store. Later calls therefore take the
  // same paths as with a missing configuration: Unknown for a status, an error for a request, an
  // empty success for None.
  EXPECT_FALSE(held->consentViewsInfo().has_value());
  EXPECT_EQ(held->supportedConsentTypes(), ConsentType::None);
  EXPECT_EQ(held->GetConsentStatus(AD), Unknown);
  auto none = held->AskForConsentAsync(ConsentType::None);
  ASSERT_TRUE(none.IsCompleted());
  EXPECT_TRUE(none.Result().ConsentsStates->empty());
  EXPECT_EQ(held->AskForConsentAsync(PP).Result().Error, "Unable to ask for consent. Unsupported consent type.");
  EXPECT_EQ(held->OpenConsentManagementAsync().Result().Error, "Configuration consent view is not configured.");

  // The automatic request's dialog was still open: closing it now applies nothing.
  size_t before = events.size();
  PrivacyDialog::Close();
  Frames(1);
  EXPECT_EQ(events.size(), before);
  // The default of -1 tells an absent key from a stored status.
  EXPECT_EQ(Platform::Preferences::GetInt("consent_status_PrivacyPolicy", -1), -1);
}

TEST_F(ConsentServiceTest, DeinitialisingWhileTheDeviceHasNotAnsweredEndsTheAutomaticRequest) {
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("tracking:100000"));
  Start();
  Frames(2);
  auto held = service();
  // The request is still waiting for the identifier, two frames into a much longer delay, so no
  // dialog has been opened yet. This is the earlier of its two waits; the test above covers
  // shutdown during the later one.
  ASSERT_FALSE(held->automaticRequest().IsCompleted());
  Core::Deinitialize();
  // Ended without asking anything: a request left waiting would keep the service alive.
  EXPECT_TRUE(held->automaticRequest().IsCompleted());
  EXPECT_FALSE(PrivacyDialog::IsOpen());
  EXPECT_EQ(Platform::Preferences::GetInt("consent_status_PrivacyPolicy", -1), -1);
}

// A view that cannot be found costs only its own entry: in the first case Analytics is dropped and
// Privacy Policy stays supported. A store that cannot be created leaves the views working, so
// Analytics can still be asked for, but its answer is not kept.
TEST_F(ConsentServiceTest, ConfigurationMistakesAreReported) {
  struct Case {
    const char* name;
    json config;
    std::vector<std::string> lines;
    ConsentType supported;
  } cases[] = {
      {"unknown view",
       ConfigWith(json::array({Entry("Analytics", "NoSuchView"), Entry("PrivacyPolicy", "Tests.ViewA")})),
       {"ConsentService consent view type 'NoSuchView' not found. Check 'ConsentConfigNode'."},
       PP},
      {"a type that is no view",
       ConfigWith(json::array({Entry("Analytics", "PreferencesConsentStatusData")})),
       {"ConsentService consent view type 'PreferencesConsentStatusData' not found. Check 'ConsentConfigNode'."},
       ConsentType::None},
      {"unknown store",
       ConfigWith(json::array({Entry("Analytics", "Tests.ViewA")}), "NoSuchStore"),
       {"ConsentStatusController could not create instance of 'NoSuchStore'. Consent statuses won't be saved. Check "
        "'ConsentConfigNode'"},
       AN},
      {"store of a missing module",
       ConfigWith(json::array({Entry("Analytics", "Tests.ViewA")}), "DataServiceConsentStatusData"),
       {"DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or change "
        "'$consentStatusDataTypeName' in '$ConsentConfigNode'.",
        "ConsentStatusController could not create instance of 'DataServiceConsentStatusData'. Consent statuses won't "
        "be saved. Check 'ConsentConfigNode'"},
       AN},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.config);
    ASSERT_NE(service(), nullptr);
    for (auto& line : c.lines) EXPECT_EQ(LogCount(line), 1u) << line;
    EXPECT_EQ(service()->supportedConsentTypes(), c.supported);
  }
  // Without a store, answers are neither kept nor reported.
  Frames(1);
  // The service of the last case is still running here, with a usable view and no store.
  events.clear();
  auto task = service()->AskForConsentAsync(AN);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(service()->GetConsentStatus(AN), Unknown);
  EXPECT_TRUE(events.empty());
}

// Unlike an unknown view name, an unreadable type stops the service from being created, though the
// host itself still comes up. One wrong name spoils the whole text even though "Analytics" is
// valid, and the log gives the path to the field, including the index of the entry.
TEST_F(ConsentServiceTest, MalformedConsentNodeFailsTheServiceWithAClearError) {
  json config = StandardConfig();
  config["consent"]["consentTypeViewConfigurations"][0]["consentType"] = "Analytics, Wrong";
  Start(config);
  EXPECT_EQ(service(), nullptr);
  EXPECT_TRUE(Core::IsInitialized());
  EXPECT_TRUE(
      Logged("Service 'Vantor.Privacy.ConsentService' failed to initialize: test configuration, node "
             "'consent', field 'consentTypeViewConfigurations[0]', field 'consentType': expected consent types"));
}

// Names are joined in the order of the enumeration, however the mask was put together. One unknown
// bit turns the whole value into a number, so 33 prints as "33" and not as a name with a
// remainder. Parsing accepts names separated by | or a comma, an array of names, or a number, and
// gives no value for an unknown name.
TEST(ConsentTypeText, MasksPrintLikeTheEnumeration) {
  struct Case {
    ConsentType value;
    const char* text;
  } cases[] = {{ConsentType::None, "None"},
               {ConsentType::All, "All"},
               {PP, "PrivacyPolicy"},
               {O16 | PP | PR, "PrivacyPolicy, Profiling, Over16YearsOld"},
               {PP | AN | PR | O16, "PrivacyPolicy, Analytics, Profiling, Over16YearsOld"},
               {ConsentType(32), "32"},
               {ConsentType(33), "33"}};
  for (auto& c : cases) EXPECT_EQ(ToString(c.value), c.text);
  EXPECT_EQ(ToString(ConsentStatus::Denied), "Denied");
  EXPECT_EQ(ToString(ConsentStatus(5)), "5");
  // Answers are looked up on disk under this key, so changing its text would leave those already
  // stored unread.
  EXPECT_EQ(Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(O16), "consent_status_Over16YearsOld");
  EXPECT_EQ(ParseConsentType(json("PrivacyPolicy | Analytics")), PP | AN);
  EXPECT_EQ(ParseConsentType(json::array({"Profiling"})), PR);
  EXPECT_EQ(ParseConsentType(json(31)), ConsentType::All);
  EXPECT_EQ(ParseConsentType(json("Nope")), std::nullopt);
}

}  // namespace
}  // namespace ConsentTests
