/*
 * Checks how Config turns a JSON document into typed nodes. A test loads a document, then asks for
 * a node class; the class names its key and pulls its fields through a NodeReader, and fields that
 * are absent keep their member defaults. Nodes are cached until the document is replaced, which
 * notifies the holders of old ones. Unusable files, documents and fields are expected to surface
 * as ConfigError.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "framework/core/Config.h"

using namespace Vantor;
using nlohmann::json;

namespace {

// List elements need no base class, only a Read method. The reader calls it once per element, so
// an element without "weight" keeps 1.
struct Entry {
  std::string name;
  int32_t weight = 1;
  void Read(NodeReader& r) {
    r.Read("name", name);
    r.Read("weight", weight);
  }
};

class SampleNode : public ConfigNode {
 public:
  std::string Key() const override { return "sample"; }
  void Read(NodeReader& r) override {
    r.Read("title", title);
    r.Read("enabled", enabled);
    r.Read("count", count);
    r.Read("entries", entries);
    r.Read("optionalEntries", optionalEntries);
  }
  std::string title = "default title";
  bool enabled = true;
  uint32_t count = 3;
  std::vector<Entry> entries;
  // Optional tells an absent list, which leaves it without a value, from one that is present but
  // empty.
  std::optional<std::vector<Entry>> optionalEntries;
};

// Inherits the key "sample", so it reads the same node as SampleNode and differs only in the
// upgrade step.
class UpgradingNode : public SampleNode, public IVersionedConfigNode {
 public:
  bool UpgradeVersion() override {
    // The result tells whether anything changed: false leaves the node as it was read.
    if (title != "old") return false;
    title = "new";
    return true;
  }
};

TEST(Config, PresentNodeIsReadAndCached) {
  Config config;
  config.Load(
      json::parse(R"({"sample": {"title": "t", "count": 7, "entries": [{"name": "a"}, {"name": "b", "weight": 4}]}})"));
  EXPECT_TRUE(config.HasKey("sample"));
  auto node = config.Get<SampleNode>();
  EXPECT_EQ(node->title, "t");
  EXPECT_TRUE(node->enabled);  // absent field keeps its default
  EXPECT_EQ(node->count, 7u);
  ASSERT_EQ(node->entries.size(), 2u);
  EXPECT_EQ(node->entries[1].weight, 4);
  EXPECT_EQ(node->entries[0].weight, 1);
  EXPECT_FALSE(node->optionalEntries.has_value());
  // Compares the handles and not the contents: a second Get must return the same object.
  EXPECT_EQ(config.Get<SampleNode>(), node);
}

TEST(Config, AbsentNodeGivesDefaultsAndHasKeyTellsTheDifference) {
  Config config;
  config.Load(json::parse(R"({"sample": {}})"));
  EXPECT_TRUE(config.HasKey("sample"));
  EXPECT_FALSE(config.HasKey("other"));
  // The key passed in takes the place of the class's own Key(). A key missing from the document
  // gives a node with defaults instead of an error.
  auto defaults = config.GetDeserializedPropertyTree<SampleNode>("other");
  EXPECT_EQ(defaults->title, "default title");
  EXPECT_EQ(config.Get<SampleNode>()->title, "default title");
}

TEST(Config, MalformedNodesFailNamingKeyAndField) {
  // Values are not converted to fit: -1 is refused for an unsigned field and 1.5 for an integer
  // one. For list elements the message carries the index, as in entries[0], followed by the inner
  // field.
  struct Case {
    const char* document;
    const char* fragment;
  } cases[] = {
      {R"({"sample": 5})", "node 'sample': expected an object"},
      {R"({"sample": {"title": 3}})", "node 'sample', field 'title': expected a text, got 3"},
      {R"({"sample": {"count": -1}})", "field 'count': expected an unsigned 32-bit integer"},
      {R"({"sample": {"enabled": "yes"}})", "field 'enabled': expected true or false"},
      {R"({"sample": {"entries": {}}})", "field 'entries': expected a list"},
      {R"({"sample": {"entries": [{"weight": 1.5}]}})",
       "field 'entries[0]', field 'weight': expected a 32-bit integer"},
  };
  for (auto& c : cases) {
    Config config;
    // Load is outside the try block because it has to accept these documents; the error belongs to
    // Get. The name given here must appear in the message.
    config.Load(json::parse(c.document), "test.json");
    try {
      config.Get<SampleNode>();
      ADD_FAILURE() << c.document << " was accepted";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
    }
  }
  Config config;
  // A top level that is not an object is refused by Load already.
  EXPECT_THROW(config.Load(json::array()), ConfigError);
}

TEST(Config, FilesThatCannotBeUsedAreReported) {
  auto dir = std::filesystem::temp_directory_path() / ("nubra_config_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.json") << "{ not json";
  std::ofstream(dir / "good.json") << R"({"sample": {"title": "from file"}})";
  Config config;
  EXPECT_THROW(config.LoadFile((dir / "missing.json").string()), ConfigError);
  EXPECT_THROW(config.LoadFile((dir / "bad.json").string()), ConfigError);
  // The same Config must still be usable after two failed loads.
  config.LoadFile((dir / "good.json").string());
  EXPECT_EQ(config.Get<SampleNode>()->title, "from file");
  std::filesystem::remove_all(dir);
}

TEST(Config, ReplacingTheDocumentNotifiesHoldersOfOldNodes) {
  Config config;
  config.Load(json::parse(R"({"sample": {"title": "one"}})"));
  auto old = config.Get<SampleNode>();
  int updated = 0, reloaded = 0;
  old->ContainerUpdated.Subscribe([&] { ++updated; });
  // Subscribed after the first load, so the count of 1 belongs to the replacement alone.
  config.onLoaded.Subscribe([&] { ++reloaded; });
  config.Load(json::parse(R"({"sample": {"title": "two"}})"));
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(reloaded, 1);
  EXPECT_EQ(config.Get<SampleNode>()->title, "two");
  // The old node is told about the change but not rewritten; a holder has to call Get again to see
  // "two".
  EXPECT_EQ(old->title, "one");
}

TEST(Config, VersionedNodesUpgradeAfterReading) {
  Config config;
  config.Load(json::parse(R"({"sample": {"title": "old"}})"));
  // The upgrade sees the title "old" from the document, which shows that it runs after the fields
  // are read.
  EXPECT_EQ(config.Get<UpgradingNode>()->title, "new");
}

}  // namespace
