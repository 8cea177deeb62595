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

// A binary dictionary of one entry whose key is the object `key` (encoded) and whose
// value is "a". No writer makes a key that is not text, or text holding a zero byte.
std::string BinaryDictionaryWithKey(const std::string& key) {
  std::string b = "bplist00";
  b += "\xD1\x01\x02";  // a dictionary of one entry: key object 1, value object 2
  b += key;
  const size_t value = b.size();
  b += "\x51"
       "a";
  const size_t table = b.size();
  b += std::string{'\x08', '\x0B', static_cast<char>(value)};
  b += std::string(6, '\0') + "\x01\x01";                                            // offset and ref sizes
  b += std::string(7, '\0') + "\x03" + std::string(8, '\0') + std::string(7, '\0');  // 3 objects, top 0
  b += static_cast<char>(table);
  return b;
}

// Lists inside lists, `depth` deep.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) open += "<array>", close += "</array>";
  return open + close;
}

TEST(PropertyList, ABinaryKeyHoldingAZeroByteEndsThereRatherThanAbortingTheProcess) {
  // Found by fuzzing: the library's key reader asserts on such a key.
  auto read =
      ReadPropertyListDictionary(BinaryDictionaryWithKey(std::string("\x53"
                                                                     "a\0b",
                                                                     4)));
  ASSERT_TRUE(read) << StatusName(read.status);
  EXPECT_EQ(read.values.at("a"), "a");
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
      // Found by fuzzing: the library aborts the process on a key that is not text or
      // holds a zero byte; nesting without end would exhaust the stack.
      {BinaryDictionaryWithKey("\x10\x01"), PropertyListDictionary::Status::Unreadable},
      {Xml("<dict><key>deep</key>" + Nested(100) + "</dict>"), PropertyListDictionary::Status::Unreadable},
  };
  for (auto& c : cases) {
    auto read = ReadPropertyListDictionary(c.bytes);
    EXPECT_EQ(read.status, c.status) << c.bytes;
    EXPECT_TRUE(read.values.empty());
  }
}

}  // namespace
}  // namespace Platform
