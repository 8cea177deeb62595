/*
 * Checks the logger from category matching and text formatting up to outputs that are exchanged
 * while threads log. A message passes the severity filter of a configuration, then the category
 * rule that fits its call site, and only then reaches the configuration's output. Most tests use
 * the fixture's own Logger with recording outputs; those that go through the static Log front
 * remove their configurations again, since that logger is shared by the process. The last group
 * drives the logger from a node in the Core configuration. Console history is a static too and is
 * cleared before each fixture test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "framework/core/Core.h"
#include "framework/core/EnumText.h"
#include "framework/core/Log.h"
#include "framework/core/LoggerConfigurator.h"
#include "framework/core/LoggerOutputs.h"
#include "framework/core/ReflectionUtility.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

using namespace Vantor;

namespace {

struct Line {
  std::string text;
  uint32_t priority;
  Severity severity;
};

// Records what it is given; counts how many instances exist.
class RecordingOutput : public ILoggerOutput {
 public:
  // Goes up with each construction and is not lowered on destruction, so a test sets it to zero
  // before it counts.
  static inline std::atomic<int> instances{0};
  RecordingOutput() { ++instances; }
  // Drops the context and forwards, so a message is recorded once whichever overload the logger
  // calls.
  void Log(const std::string& m, uint32_t p, Severity s, LogContext) override { Log(m, p, s); }
  void Log(const std::string& m, uint32_t p, Severity s) override {
    // Worker threads may log into the same output at once, and the vector needs the lock for that.
    std::lock_guard lock(mutex);
    lines.push_back({m, p, s});
  }
  std::mutex mutex;
  std::vector<Line> lines;
};

// Configurations name their output class by text. This is the name the fixture registers, and it
// must match for the logger to create the output.
constexpr const char* kRecording = "Tests.RecordingOutput";

// With the defaults a configuration has no category rules, lets every severity through and leaves
// the built-in output in place.
std::shared_ptr<StaticOutputConfig> Recording(std::optional<std::vector<CategoryConfig>> categories = std::nullopt,
                                              Severity filter = kAllSeverityBits, bool disableBuiltIn = false) {
  auto c = std::make_shared<StaticOutputConfig>();
  c->categories = std::move(categories);
  c->typeFilter = filter;
  c->outputProviderType = kRecording;
  c->disableBuiltInOutput = disableBuiltIn;
  return c;
}

// Finds the output by the address of the configuration, so a copy with equal settings does not
// match. The cast holds only for configurations whose output is a RecordingOutput. An inactive
// configuration throws instead of giving a dangling reference.
RecordingOutput& OutputOf(Logger& logger, const ILoggerOutputConfig& config) {
  for (auto& c : logger.ActiveConfigurations())
    if (c->config.get() == &config) return static_cast<RecordingOutput&>(*c->output);
  throw std::runtime_error("configuration is not active");
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReflectionUtility::Register<RecordingOutput, ILoggerOutput>(kRecording);
    Platform::Console::ClearHistory();
    Platform::Console::SetEchoToStderr(false);
  }
  void TearDown() override { Platform::Console::SetEchoToStderr(true); }
  // Counts lines whose whole text is equal, unlike Console::Contains, so a test can tell one line
  // from two.
  size_t ConsoleLines(std::string_view text) {
    size_t n = 0;
    for (auto& l : Platform::Console::History()) n += l.text == text ? 1 : 0;
    return n;
  }
  Logger logger;  // built-in output only: no loaders run
};

TEST(LogCategories, DerivedPrefixesShortestFirst) {
  // Namespace, type and method are joined with dots and each prefix becomes a category, so this
  // site gives four.
  EXPECT_EQ(DeriveCategories({"Vantor.CrossPromo", "AdQueue", "Advance"}),
            (std::vector<std::string>{"Vantor", "Vantor.CrossPromo", "Vantor.CrossPromo.AdQueue",
                                      "Vantor.CrossPromo.AdQueue.Advance"}));
  // Without a namespace only the type name remains; the method "Run" adds no category.
  EXPECT_EQ(DeriveCategories({"", "Loose", "Run"}), (std::vector<std::string>{"Loose"}));
  EXPECT_TRUE(DeriveCategories({}).empty());
  constexpr LogType kType{"Vantor.Privacy", "ConsentService"};
  auto site = VANTOR_SITE(kType);
  // The macro takes the name of the enclosing function, and GoogleTest puts the body of a test in
  // a method called TestBody.
  EXPECT_EQ(site.method, "TestBody");
}

TEST(LogCategories, SeverityFilterFromFlags) {
  // The flags stand for info, warning and error in that order, so true, false, true gives Info and
  // Error.
  EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(true, false, true), Severity::Info | Severity::Error);
  const bool flags[3] = {false, true, false};
  EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(std::span<const bool, 3>(flags)), Severity::Warning);
  EXPECT_EQ(ToString(Severity::Warning | Severity::Error), "Warning, Error");
  EXPECT_EQ(ToString(Severity::All), "All");
  EXPECT_EQ(ToString(Severity::None), "None");
  // A value that cannot be written with severity names falls back to its number.
  EXPECT_EQ(ToString(Severity(9)), "9");
}

TEST(LogFormat, CompositeFormatting) {
  const std::string args[] = {"a", "b"};
  // The table fixes the lenient cases: an index without an argument becomes empty text, a format
  // suffix does not alter a text argument, doubled braces become single ones, and a brace that
  // opens no placeholder stays as it is.
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"{0} and {1}", "a and b"},          {"{1}{0}{1}", "bab"},   {"{{0}} {0}", "{0} a"},           {"{0:X4}", "a"},
      {"{5} stays empty", " stays empty"}, {"no args", "no args"}, {"open { brace", "open { brace"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatComposite(c.format, args), c.expected) << c.format;
  MessageArgs m{"{0}-{1}", {"x", "y"}};
  EXPECT_EQ(m.GetMessage(), "x-y");
}

TEST_F(LoggerTest, DeepestMatchingCategoryDecides) {
  // A warning from AdQueue matches both CrossPromo rules, and the deeper one, which allows all
  // severities, lets it through. A warning from CrossPromoService matches only "Vantor.CrossPromo"
  // and is hidden. The last number is the minimum priority: with 2, priority 1 is hidden and 2 is
  // shown.
  auto config = Recording(std::vector<CategoryConfig>{{"Vantor.CrossPromo", Severity::Error, 0},
                                                      {"Vantor.CrossPromo.AdQueue", Severity::All, 0},
                                                      {"Vantor.Privacy", Severity::All, 2}});
  logger.AddConfig(config);
  struct Case {
    LogSite site;
    Severity severity;
    uint32_t priority;
    bool shown;
  } cases[] = {
      {{"Vantor.CrossPromo", "AdQueue", "Advance"}, Severity::Warning, 0, true},
      {{"Vantor.CrossPromo", "CrossPromoService", "Show"}, Severity::Warning, 0, false},
      {{"Vantor.CrossPromo", "CrossPromoService", "Show"}, Severity::Error, 0, true},
      {{"Vantor.Assets", "AssetsService", "Load"}, Severity::Warning, 0, true},  // no category matches
      {{"Vantor.Privacy", "ConsentService", "Ask"}, Severity::Info, 1, false},   // under the minimum priority
      {{"Vantor.Privacy", "ConsentService", "Ask"}, Severity::Info, 2, true},
      {{}, Severity::Warning, 0, true},  // no site, no categories
  };
  auto& out = OutputOf(logger, *config);
  for (auto& c : cases) {
    // The output keeps its lines across cases, so they are cleared to count just the one message.
    out.lines.clear();
    logger.Log("m", c.priority, c.severity, c.site);
    EXPECT_EQ(out.lines.size(), c.shown ? 1u : 0u) << c.site.nameSpace << "." << c.site.typeName;
  }
}

TEST_F(LoggerTest, TypeFilterHidesRegardlessOfCategories) {
  // The category rule would allow all three messages; the configuration's own filter still drops
  // both warnings, with and without a call site.
  auto config = Recording(std::vector<CategoryConfig>{{"Vantor", Severity::All, 0}}, Severity::Error);
  logger.AddConfig(config);
  logger.Log("w", 0, Severity::Warning, {"Vantor", "X", "Y"});
  logger.Log("w", 0, Severity::Warning);
  logger.Log("e", 0, Severity::Error, {"Vantor", "X", "Y"});
  ASSERT_EQ(OutputOf(logger, *config).lines.size(), 1u);
  EXPECT_EQ(OutputOf(logger, *config).lines[0].text, "e");
}

TEST_F(LoggerTest, WithoutAutogenerationCategoriesAreNotDerived) {
  // The rule blocks everything under "Vantor". With autogeneration off the site gives no category,
  // no rule applies and the message is shown; with it on, the same site matches and is hidden.
  auto config = Recording(std::vector<CategoryConfig>{{"Vantor", Severity::None, 0}});
  logger.AddConfig(config);
  logger.SetAutogenerateCategories(false);
  logger.Log("shown", 0, Severity::Info, {"Vantor", "X", "Y"});
  logger.SetAutogenerateCategories(true);
  logger.Log("hidden", 0, Severity::Info, {"Vantor", "X", "Y"});
  ASSERT_EQ(OutputOf(logger, *config).lines.size(), 1u);
  EXPECT_EQ(OutputOf(logger, *config).lines[0].text, "shown");
}

TEST_F(LoggerTest, MessageTextIsBuiltOncePerOutputThatShowsIt) {
  auto errorsOnly = Recording(std::nullopt, Severity::Error);
  auto everything = Recording();
  // A copy has equal settings but is a different object, so the logger accepts it as a second
  // configuration.
  auto alsoEverything = std::make_shared<StaticOutputConfig>(*everything);
  logger.AddConfig(errorsOnly);
  logger.AddConfig(everything);
  logger.AddConfig(alsoEverything);
  int built = 0;
  // The callable runs once for each configuration that shows the message and not at all for
  // errorsOnly, so costly text is not built for outputs that filter it out.
  logger.Log([&] { return std::to_string(++built); }, 0, Severity::Info);
  EXPECT_EQ(built, 3);  // built-in, everything, alsoEverything
  built = 0;
  // No configuration shows a message of severity None, so its text is never built.
  logger.Log([&] { return std::to_string(++built); }, 0, Severity::None);
  EXPECT_EQ(built, 0);
}

struct Counted {
  int* conversions;
};
// The formatter turns arguments into text through ToString, so this overload counts the
// conversions. The first one yields "1", which the test finds again in the logged line.
std::string ToString(const Counted& c) { return std::to_string(++*c.conversions); }

TEST_F(LoggerTest, FormatArgumentsBecomeTextOnlyWhenShown) {
  int conversions = 0;
  // The built-in output has to be off here, because it would show the warning and so convert the
  // argument.
  auto errorsOnly = Recording(std::nullopt, Severity::Error, /*disableBuiltIn=*/true);
  Log::AddConfig(errorsOnly);
  Log::WarningFormat(LogSite{}, "{0} {1}", Counted{&conversions}, 5);
  EXPECT_EQ(conversions, 0);
  // The number after the site is the priority and is not taken as a format argument.
  Log::ErrorFormat(LogSite{}, 3u, "{0} and {1}", Counted{&conversions}, "x");
  EXPECT_EQ(conversions, 1);
  auto& out = OutputOf(Log::logger(), *errorsOnly);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].text, "1 and x");
  EXPECT_EQ(out.lines[0].priority, 3u);
  // The static logger outlives this test; left in place, the configuration would keep its built-in
  // output switched off for later tests.
  Log::RemoveConfig(errorsOnly);
}

TEST_F(LoggerTest, FormatFormsCarryTheirContextAndPriority) {
  Platform::World world;
  world.MakeCurrent();
  auto* object = world.CreateObject("Receiver");
  auto recording = Recording();
  Log::AddConfig(recording);
  // The object after the site is the message's context and not argument {0}, which is 3.
  Log::InfoFormat(LogSite{}, object, "{0} ready", 3);
  Log::ErrorFormat(LogSite{}, 4u, object, "{0} failed", "load");
  Log::WarningFormat(LogSite{}, 2u, "{0} plain", 1);
  // The built-in console output appends the object's name to the text. The recording output drops
  // the context, so these lines can only come from the console.
  EXPECT_EQ(ConsoleLines("3 ready (object 'Receiver')"), 1u);
  EXPECT_EQ(ConsoleLines("load failed (object 'Receiver')"), 1u);
  EXPECT_EQ(ConsoleLines("1 plain"), 1u);
  auto& out = OutputOf(Log::logger(), *recording);
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[1].priority, 4u);
  EXPECT_EQ(out.lines[1].severity, Severity::Error);
  Log::RemoveConfig(recording);
}

TEST_F(LoggerTest, OutputsArePerOutputClassAndShared) {
  // Earlier tests have created outputs too, so the count starts again here.
  RecordingOutput::instances = 0;
  auto a = Recording();
  auto b = Recording(std::vector<CategoryConfig>{{"Vantor", Severity::Error, 0}});
  logger.AddConfig(a);
  logger.AddConfig(b);
  // The second configuration names the same output class, so the logger reuses the existing
  // instance instead of creating another.
  EXPECT_EQ(RecordingOutput::instances.load(), 1);
  EXPECT_EQ(&OutputOf(logger, *a), &OutputOf(logger, *b));
  // Both configurations show it: the shared output receives it twice.
  logger.Log("twice", 0, Severity::Error, {"Vantor", "T", "M"});
  EXPECT_EQ(OutputOf(logger, *a).lines.size(), 2u);

  // The class counts, not the spelling of its name.
  auto byShortName = Recording();
  // The short name without its "Tests." prefix finds the same registered class, and with it the
  // same instance.
  byShortName->outputProviderType = "RecordingOutput";
  logger.AddConfig(byShortName);
  EXPECT_EQ(RecordingOutput::instances.load(), 1);
  EXPECT_EQ(&OutputOf(logger, *byShortName), &OutputOf(logger, *a));
  auto console = std::make_shared<StaticOutputConfig>();
  console->outputProviderType = "EngineConsoleOutput";
  logger.AddConfig(console);
  auto active = logger.ActiveConfigurations();
  // Naming the engine console explicitly gives the output object that the built-in configuration
  // already uses.
  EXPECT_EQ(active.back()->output, logger.BuiltInOutputConfiguration()->output);
}

TEST_F(LoggerTest, AlreadyLoadedAndDuplicateCategoriesWarn) {
  auto config = Recording(std::vector<CategoryConfig>{{"Vantor.A", Severity::Error, 0},
                                                      {"Vantor", Severity::All, 0},
                                                      {"Vantor.A", Severity::All, 0},
                                                      {"Vantor.B.C", Severity::All, 0},
                                                      {"Vantor", Severity::None, 0}});
  logger.AddConfig(config);
  // Each repeated name is listed once, in the order in which the repeats occur: the second
  // "Vantor.A" comes before the second "Vantor".
  EXPECT_EQ(ConsoleLines("Output config 'Vantor.StaticOutputConfig' contains duplicate categories:\nVantor.A\nVantor\n"
                         "First found category will be used and duplicates will be removed. Remove duplicates from "
                         "config to get rid of this warning."),
            1u);
  auto active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 2u);
  std::vector<std::pair<std::string, Severity>> sorted;
  for (auto& c : active[1]->sortedCategories) sorted.emplace_back(c.category, c.logTypeFilter);
  // More specific names stand before "Vantor", so a search from the front meets the deepest match
  // first. Of the duplicates the first entry stays: "Vantor.A" keeps Error and "Vantor" keeps All.
  EXPECT_EQ(sorted, (std::vector<std::pair<std::string, Severity>>{
                        {"Vantor.B.C", Severity::All}, {"Vantor.A", Severity::Error}, {"Vantor", Severity::All}}));

  // Adding the same object again only logs a warning and leaves the list as it was.
  logger.AddConfig(config);
  EXPECT_EQ(ConsoleLines("You are trying to load already loaded config."), 1u);
  EXPECT_EQ(logger.ActiveConfigurations().size(), 2u);
}

TEST_F(LoggerTest, BuiltInOutputRemovedAndRestored) {
  auto builtIn = logger.BuiltInOutputConfiguration();
  EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);
  auto replacing = Recording(std::nullopt, Severity::Error, /*disableBuiltIn=*/true);
  auto plain = Recording();
  logger.AddConfig(plain);
  // One configuration that disables the built-in output is enough to remove it, even though plain
  // does not ask for that.
  logger.AddConfig(replacing);
  auto active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->config, plain);
  EXPECT_EQ(active[1]->config, replacing);
  EXPECT_EQ(logger.DefaultOutputConfiguration()->config, replacing);
  // Without a configuration argument the question goes to the default one, now replacing, which
  // shows errors only. That plain would show the warning does not count.
  EXPECT_FALSE(logger.CanDisplayLog(Severity::Warning));
  EXPECT_TRUE(logger.CanDisplayLog(*plain, Severity::Warning));

  logger.Log("to console?", 0, Severity::Error);
  EXPECT_EQ(ConsoleLines("to console?"), 0u);

  logger.RemoveConfig(replacing);
  active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 2u);
  // The original built-in object returns, not a new one, and it is placed behind plain instead of
  // at its old first position.
  EXPECT_EQ(active[1], builtIn);
  EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);
  logger.RemoveConfig(replacing);  // not active: nothing happens
  EXPECT_EQ(logger.ActiveConfigurations().size(), 2u);
}

TEST_F(LoggerTest, EveryMessageReachesTheConsoleWithoutLoaders) {
  // With no loaders the built-in output stays and category generation is switched on.
  logger.LoadOutputsConfigs({});
  EXPECT_TRUE(logger.AutogenerateCategories());
  logger.Log("i", 0, Severity::Info, {"Vantor", "A", "B"});
  logger.Log("w", 7, Severity::Warning);
  logger.Log("e", 0, Severity::Error);
  auto history = Platform::Console::History();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].severity, Platform::LogSeverity::Info);
  EXPECT_EQ(history[1].severity, Platform::LogSeverity::Warning);
  EXPECT_EQ(history[2].severity, Platform::LogSeverity::Error);
}

TEST_F(LoggerTest, EngineConsoleOutputWritesOnceWithOrWithoutContext) {
  EngineConsoleOutput out;
  out.Log("plain", 0, Severity::Warning, nullptr);
  EXPECT_EQ(ConsoleLines("plain"), 1u);
  Platform::World world;
  world.MakeCurrent();
  auto* object = world.CreateObject("Receiver");
  out.Log("linked", 0, Severity::Info, object);
  EXPECT_EQ(ConsoleLines("linked (object 'Receiver')"), 1u);
  // Severity None writes nothing, so the history below holds only the two earlier lines.
  out.Log("ignored", 0, Severity::None, nullptr);
  EXPECT_EQ(Platform::Console::History().size(), 2u);
}

TEST_F(LoggerTest, ConsoleOutputWritesOneLinePerShownSeverity) {
  ConsoleOutput out;
  // This output writes to standard output, which the console history does not record, so the
  // stream itself is captured.
  testing::internal::CaptureStdout();
  out.Log("info", 0, Severity::Info);
  out.Log("none", 0, Severity::None);
  // All is a combination of bits and not one severity, and this output writes only single ones;
  // None is dropped in the same way.
  out.Log("all bits", 0, Severity::All);
  out.Log("error", 0, Severity::Error, nullptr);
  out.Log("warning", 0, Severity::Warning);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info\nerror\nwarning\n");
}

// A loader whose configuration a test replaces.
class ScriptedLoader : public ILoggerOutputConfigLoader {
 public:
  std::shared_ptr<ILoggerOutputConfig> config;
  bool autogenerate = false;
  bool AutogenerateCategories() const override { return autogenerate; }
  std::shared_ptr<ILoggerOutputConfig> Load() override { return config; }
  // The stored configuration is exchanged before listeners are told, so a listener that calls Load
  // already gets the new one. The event carries the new configuration first, then the old.
  void Change(std::shared_ptr<ILoggerOutputConfig> next) {
    auto old = std::exchange(config, next);
    RaiseConfigChanged(next, old);
  }
};

TEST_F(LoggerTest, LoadersConfigureAndReplaceOutputs) {
  auto first = std::make_shared<ScriptedLoader>();
  first->config = Recording(std::nullopt, Severity::Error, true);
  auto second = std::make_shared<ScriptedLoader>();  // gives nothing
  second->autogenerate = true;
  // The first loader's configuration switches the built-in output off, which leaves it as the only
  // active one.
  logger.LoadOutputsConfigs({first, second});
  EXPECT_FALSE(logger.AutogenerateCategories());  // only loaders that gave a configuration count
  ASSERT_EQ(logger.ActiveConfigurations().size(), 1u);

  auto next = Recording(std::nullopt, Severity::Warning, false);
  // The change event alone makes the logger swap the configurations; LoadOutputsConfigs is not
  // called again. The new one no longer disables the built-in output, so that comes back.
  first->Change(next);
  auto active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0], logger.BuiltInOutputConfiguration());
  EXPECT_EQ(active[1]->config, next);
  EXPECT_TRUE(logger.AutogenerateCategories());
}

TEST_F(LoggerTest, LoggingFromThreadsWhileOutputsChange) {
  // Atomic because the workers read it while this thread writes it.
  std::atomic<bool> stop{false};
  Platform::Console::SetEchoToStderr(false);
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t)
    workers.emplace_back([&] {
      while (!stop) logger.Log([] { return std::string("from worker"); }, 0, Severity::Info, {"Vantor", "W", "Run"});
    });
  for (int i = 0; i < 200; ++i) {
    // Every second configuration disables the built-in output, so the workers meet it being
    // removed and restored as well as plain additions.
    auto c = Recording(std::vector<CategoryConfig>{{"Vantor.W", Severity::All, 0}}, kAllSeverityBits, i % 2 == 0);
    logger.AddConfig(c);
    logger.RemoveConfig(c);
  }
  stop = true;
  // The workers hold references to stop and to the fixture's logger, so they have to finish before
  // either goes away and before the results are read.
  for (auto& w : workers) w.join();
  EXPECT_EQ(logger.ActiveConfigurations().size(), 1u);
  // Any other line would be a warning from the logger itself, caused by adding or removing
  // configurations.
  for (auto& l : Platform::Console::History()) EXPECT_EQ(l.text, "from worker");
}

}  // namespace

namespace {

class ConfiguratorLoaderTest : public LoggerTest {
 protected:
  void TearDown() override {
    // The Core configuration is shared by the process, so the node is removed before other tests
    // can find it. This happens before the base class turns the echo to stderr back on.
    Vantor::Core::Config().Clear();
    LoggerTest::TearDown();
  }
  // Builds a complete configurator node. Development and release get the same settings, so the
  // expected result does not depend on how the tests are built.
  static nlohmann::json Node(const char* outputType, const char* typeFilter) {
    nlohmann::json settings = {
        {"outputType", outputType}, {"typeFilter", typeFilter}, {"autogenerateCategories", true}};
    // Rules come from three lists: predefined, custom and grouped. The filter of the grouped rule
    // is a number while the others are text, so both spellings are covered.
    return {{"core_loggerConfigurator",
             {{"predefinedCategories", {{{"category", "Vantor"}, {"logTypeFilter", "Error"}}}},
              {"customCategories", {{{"category", "Vantor.Assets"}, {"logTypeFilter", "All"}, {"minimumPriority", 2}}}},
              {"groupedCategories",
               {{{"groupName", "ads"}, {"categories", {{{"category", "Vantor.CrossPromo"}, {"logTypeFilter", 7}}}}}}},
              {"developmentSettings", settings},
              {"releaseSettings", settings}}}};
  }
};

TEST_F(ConfiguratorLoaderTest, NodeConfiguresTheOutputAndFollowsReplacements) {
  Vantor::Core::Config().Load(Node(kRecording, "Warning, Error"));
  auto loader = std::make_shared<LoggerConfiguratorOutputLoader>();
  logger.LoadOutputsConfigs({loader});
  EXPECT_TRUE(logger.AutogenerateCategories());
  auto active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 1u);  // the configured output replaces the built-in one
  // The reference is good only until the next document is loaded, because that replaces the
  // configuration holding this output.
  auto& out = static_cast<RecordingOutput&>(*active[0]->output);
  // The general filter "Warning, Error" stops this one, whatever the category rule says. The next
  // message, a warning from the same site, passes both.
  logger.Log("hidden: info", 0, Severity::Info, {"Vantor.CrossPromo", "AdQueue", "Advance"});
  logger.Log("shown", 0, Severity::Warning, {"Vantor.CrossPromo", "AdQueue", "Advance"});
  // "Vantor.Privacy" has no rule of its own, so "Vantor" decides and lets only errors through.
  logger.Log("hidden: below Error", 0, Severity::Warning, {"Vantor.Privacy", "ConsentService", "Ask"});
  // The severity is allowed, but the "Vantor.Assets" rule asks for priority 2 and the message has
  // 1.
  logger.Log("hidden: priority", 1, Severity::Error, {"Vantor.Assets", "AssetsService", "Load"});
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].text, "shown");

  // Replacing the document replaces the configuration; without the node the built-in
  // output comes back.
  Vantor::Core::Config().Load(Node("ConsoleOutput", "All"));
  // The loader follows the document by itself: loading a new one is enough to change the active
  // configuration.
  active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0]->config->OutputProviderType(), "ConsoleOutput");
  Vantor::Core::Config().Load(nlohmann::json::object());
  active = logger.ActiveConfigurations();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0], logger.BuiltInOutputConfiguration());
}

TEST_F(ConfiguratorLoaderTest, UnusableNodesAreReportedAndGiveNothing) {
  Vantor::Core::Config().Load(Node("NoSuchOutput", "All"));
  auto loader = std::make_shared<LoggerConfiguratorOutputLoader>();
  // Load is called directly, without a logger. A bad node gives null and a console message naming
  // the type and the node's key, not an exception.
  EXPECT_EQ(loader->Load(), nullptr);
  EXPECT_TRUE(Platform::Console::Contains("Logger output type 'NoSuchOutput' in 'core_loggerConfigurator'"));
  // Here the output type is known and the filter text is not a severity, so the report names the
  // field instead.
  Vantor::Core::Config().Load(Node("ConsoleOutput", "Sometimes"));
  EXPECT_EQ(loader->Load(), nullptr);
  EXPECT_TRUE(Platform::Console::Contains("field 'typeFilter': expected a severity"));
}

}  // namespace
