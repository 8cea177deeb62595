#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

#include "platform/plist/PropertyList.h"

namespace Platform {
namespace {

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// The same dictionary in binary form.
std::string Binary(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bin, &length);
  std::string out(bin, length);
  free(bin);
  plist_free(root);
  return out;
}

TEST(PropertyList, BothFormsReadEveryValueAsText) {
  std::string xml =
      Xml("<dict><key>appId</key><string>com.mireo.nubra</string>"
          "<key>wait_for_deeplink</key><true/><key>off</key><false/>"
          "<key>count</key><integer>-12</integer><key>delay</key><real>2.5</real>"
          "<key>list</key><array><string>a</string><integer>1</integer></array>"
          "<key>when</key><date>2026-06-15T12:00:00Z</date><key>blob</key><data>aGk=</data></dict>");
  for (const std::string& bytes : {xml, Binary(xml)}) {
    auto read = ReadPropertyListDictionary(bytes);
    ASSERT_TRUE(read) << StatusName(read.status);
    EXPECT_EQ(read.values.at("appId"), "com.mireo.nubra");
    EXPECT_EQ(read.values.at("wait_for_deeplink"), "TRUE") << "booleans read as the switch texts";
    EXPECT_EQ(read.values.at("off"), "FALSE");
    EXPECT_EQ(read.values.at("count"), "-12");
    EXPECT_EQ(read.values.at("delay"), "2.5");
    EXPECT_EQ(read.values.at("list"), R"(["a","1"])");
    EXPECT_EQ(read.values.at("when"), "2026-06-15T12:00:00Z");
    EXPECT_EQ(read.values.at("blob"), "aGk=");
  }
}

TEST(PropertyList, ABadByteInsideAListReadsReplacedRatherThanStoppingTheStart) {
  // Found by fuzzing: the JSON text of a list threw on a string that is not UTF-8.
  auto read =
      ReadPropertyListDictionary(Xml("<dict><key>list</key><array><string>x\xff"
                                     "y</string></array><key>top</key><string>a\xff"
                                     "b</string></dict>"));
  ASSERT_TRUE(read) << StatusName(read.status);
  EXPECT_EQ(read.values.at("list"), "[\"x\xEF\xBF\xBDy\"]");
  EXPECT_EQ(read.values.at("top"),
            "a\xff"
            "b")
      << "plain strings stay as they are";
}

TEST(PropertyList, AnythingButADictionaryIsRefused) {
  struct Case {
    std::string bytes;
    PropertyListDictionary::Status status;
  } cases[] = {
      {"", PropertyListDictionary::Status::Unreadable},
      {"not a property list", PropertyListDictionary::Status::Unreadable},
      {Xml("<dict><key>a</key>"), PropertyListDictionary::Status::Unreadable},
      {Xml("<array><string>a</string></array>"), PropertyListDictionary::Status::NotDictionary},
      {Xml("<string>a</string>"), PropertyListDictionary::Status::NotDictionary},
  };
  for (auto& c : cases) {
    auto read = ReadPropertyListDictionary(c.bytes);
    EXPECT_EQ(read.status, c.status) << c.bytes;
    EXPECT_TRUE(read.values.empty());
  }
}

}  // namespace
}  // namespace Platform
