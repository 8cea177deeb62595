/*
 * Checks the helpers that turn URLs, content types, metadata, images and status codes into values
 * the asset code works with, and the file functions beneath them. The first part consists of
 * tables of inputs and expected results and touches no files. The FileUtility tests use the shared
 * fixture, so every target directory lies in a temporary tree. The last test creates cache entries
 * through FileUtility and removes them through AssetsCache.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsCache.h"
#include "framework/assets/FileDownloaderStatusCode.h"
#include "framework/assets/FileUtility.h"
#include "framework/assets/Texture.h"
#include "framework/assets/UrlNames.h"
#include "platform/io/AtomicFile.h"
#include "tests/framework/assets/AssetsTestSupport.h"

using namespace Vantor::Assets;
using Vantor::Utility::FileUtility;
using Vantor::Utility::TargetDirectory;
using Vantor::Web::FileDownloaderStatusCode;

namespace {

namespace fs = std::filesystem;

TEST(StableStringHashTest, MatchesFixedVectors) {
  // Reference values of the classic 32-bit two-lane string hash over UTF-16 code units.
  struct Case {
    // Given as UTF-8, while the hash runs over UTF-16 units, so the text must be converted first.
    // The emoji is four bytes here but two units there; hashing the bytes would give other values
    // for the last two cases.
    const char* text;
    // Signed, so negative results are expected; AbsoluteHash turns them into a magnitude.
    int32_t hash;
  } cases[] = {
      {"", 371857150},
      {"a", 372029373},
      {"ab", 1093630535},
      {"abc", 1099313834},
      {"https://cdn.example.com/ads/video.mp4", 784156625},
      {"http://127.0.0.1:8080/clip.mp4?x=1", 748002718},
      {"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88", -1900351997},  // non-ASCII text
      {"\xF0\x9F\x98\x80 emoji", -1931561539},                                   // a surrogate pair
  };
  for (const Case& c : cases) EXPECT_EQ(StableStringHash(c.text), c.hash) << c.text;
}

TEST(StableStringHashTest, AbsoluteValueNeverOverflows) {
  // The magnitude of INT32_MIN is one more than INT32_MAX, so the result has to be unsigned, and
  // negating it as a 32-bit int would overflow.
  EXPECT_EQ(AbsoluteHash(INT32_MIN), 2147483648u);
  EXPECT_EQ(AbsoluteHash(-1900351997), 1900351997u);
  EXPECT_EQ(AbsoluteHash(INT32_MAX), 2147483647u);
  EXPECT_EQ(AbsoluteHash(0), 0u);
}

TEST(UrlNamesTest, NamesFromHostileUrlsAreSafe) {
  // The stem is the last path segment without its last extension. Query and fragment go first,
  // otherwise `?sig=a/b` would yield `b`. A backslash separates like a slash, and percent escapes
  // are not decoded: `..%2F..%2Fetc%2Fpasswd` loses everything from its last dot, leaving
  // `..%2F.`, and `%` becomes an underscore. A remainder made only of dots has them replaced too,
  // so `...` is cut to `..` and ends as `__`.
  struct Case {
    const char* url;
    const char* stem;
  } cases[] = {
      {"https://h/ads/video.mp4", "video"},
      {"https://h/ads/video.mp4?sig=a/b#frag", "video"},
      {"https://h/..%2F..%2Fetc%2Fpasswd", ".._2F."},
      {"https://h/a\\..\\..\\evil.mp4", "evil"},
      {"https://h/..", "_"},
      {"https://h/...", "__"},
      {"https://h/.", ""},
      {"https://h//", ""},
      {"https://h/dir/", ""},
      {"https://h/a b<c>|d.png", "a_b_c__d"},
      {"https://h/archive.tar.gz", "archive.tar"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlFileStem(c.url), c.stem) << c.url;
  std::string longName = "https://h/" + std::string(400, 'x') + ".mp4";
  // 400 characters have to be cut to at most 96.
  EXPECT_LE(UrlFileStem(longName).size(), 96u);
  // The full name keeps what the stem drops, so both dots are replaced. It is also never left
  // empty here: a URL without a last segment gives `_`, where the stem would be empty.
  EXPECT_EQ(UrlFileName("https://h/.."), "__");
  EXPECT_EQ(UrlFileName("https://h/"), "_");
}

TEST(ContentTypeTest, MapsMediaTypesWithoutParametersOrCase) {
  // Parameters after the semicolon, surrounding blanks and case do not count, so ` image/jpeg ;
  // q=1` is looked up as `image/jpeg`. The remaining type must match as a whole: `video/mp4x` gets
  // no extension.
  struct Case {
    const char* contentType;
    const char* extension;
  } cases[] = {
      {"video/mp4", ".mp4"},
      {"text/html", ".html"},
      {"text/html; charset=utf-8", ".html"},
      {"image/png", ".png"},
      {"IMAGE/PNG", ".png"},
      {"image/gif", ".gif"},
      {"image/jpg", ".jpg"},
      {"image/jpeg", ".jpg"},
      {" image/jpeg ; q=1", ".jpg"},
      {"application/json", ""},
      {"", ""},
      {"video/mp4x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionForContentType(c.contentType), c.extension) << c.contentType;
}

TEST(AssetMetadataTest, ExtensionsOnlyFromTheKnownSet) {
  auto ok = AssetMetadata::Parse(R"({"fileVersion":3,"mimeType":"video/mp4","fileExtension":".mp4"})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->fileVersion, 3u);
  EXPECT_EQ(ok->fileExtension, ".mp4");
  // An empty extension is valid and means that none is known.
  EXPECT_TRUE(AssetMetadata::Parse(R"({"fileVersion":1,"mimeType":"","fileExtension":""})"));
  // A path in place of an extension, an unlisted extension, a negative version, an array at the
  // top level and text that is not JSON must all give an empty result and not an exception.
  for (const char* bad :
       {R"({"fileVersion":1,"fileExtension":"/../../x"})", R"({"fileVersion":1,"fileExtension":".sh"})",
        R"({"fileVersion":-1})", R"([1])", "", "not json"})
    EXPECT_FALSE(AssetMetadata::Parse(bad)) << bad;
}

// A GIF of a few dozen bytes whose header declares a canvas of `w` x `h` around one pixel.
std::vector<uint8_t> TinyGif(uint16_t w, uint16_t h) {
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string would end.
  std::string bytes(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
      43);
  // GIF stores the canvas width and height low byte first, at offsets 6 and 8. A width of 4097
  // (0x1001) becomes 0x01, 0x10.
  bytes[6] = static_cast<char>(w & 0xFF);
  bytes[7] = static_cast<char>(w >> 8);
  bytes[8] = static_cast<char>(h & 0xFF);
  bytes[9] = static_cast<char>(h >> 8);
  return {bytes.begin(), bytes.end()};
}

TEST(TextureDecodeTest, ImagesLargerThanTheLimitsAreRefusedBeforeDecoding) {
  // Two limits apply independently. 4096 x 4096 = 16777216 pixels still passes and one more column
  // fails; 8192 wide passes, while 8193 x 1 fails despite its few pixels. Each file is equally
  // small, so its size says nothing about the memory a decoded canvas needs.
  struct Case {
    uint16_t w, h;
    bool decoded;
  } cases[] = {
      {1, 1, true},         // the smallest
      {4096, 4096, true},   // the most pixels
      {8192, 16, true},     // the widest
      {4097, 4096, false},  // too many pixels
      {8193, 1, false},     // too wide
      {5000, 5000, false},  // far too many
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto texture = DecodeTexture(TinyGif(c.w, c.h));
    ASSERT_EQ(texture != nullptr, c.decoded);
    if (texture) {
      EXPECT_EQ(texture->width, c.w);
    }
  }
}

TEST(StatusCodeTest, MessagesAndMappings) {
  EXPECT_EQ(FileDownloaderStatusCode::GetMessage(2), "Request timed out.");
  EXPECT_EQ(FileDownloaderStatusCode::GetMessage(102),
            "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file overwrites");
  // A code without a text gives an empty result, so callers must be ready for that.
  EXPECT_FALSE(FileDownloaderStatusCode::GetMessage(3));
  EXPECT_EQ(AssetsRequestStatusCode::GetMessage(402), "Already downloading the assets resource by another request.");
  EXPECT_EQ(AssetsRequestStatusCode::GetMessage(499), "Client closed the request.");
  // The two tables are separate: code 2 has a text for downloads but none for asset requests.
  EXPECT_FALSE(AssetsRequestStatusCode::GetMessage(2));

  // 2xx counts as success and 5xx as a server error. The rest falls to 400, including 1xx,
  // redirects and 600, which lies just past the 5xx range.
  std::pair<int, int> http[] = {{100, 400}, {199, 400}, {200, 0},   {204, 0},   {299, 0},   {302, 400},
                                {404, 400}, {499, 400}, {500, 500}, {503, 500}, {599, 500}, {600, 400}};
  for (auto [status, code] : http) EXPECT_EQ(FileDownloaderStatusCode::AnalyzeHttpStatusCode(status), code) << status;
  // Codes that both sides share pass through unchanged. The download-only ones are folded: an
  // existing file (102) becomes 100 and a timeout (2) becomes 1, as does the unlisted 404.
  std::pair<int, int> mapped[] = {{0, 0},     {1, 1},     {100, 100}, {101, 101}, {400, 400},
                                  {401, 401}, {500, 500}, {102, 100}, {2, 1},     {404, 1}};
  for (auto [code, asset] : mapped)
    EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(code), asset) << code;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class FileUtilityTest : public AssetsTest::Fixture {};

TEST_F(FileUtilityTest, EveryTargetDirectoryMapsToItsFolder) {
  struct Case {
    TargetDirectory directory;
    fs::path base;
  } cases[] = {
      {TargetDirectory::DataPath, root / "data"},
      {TargetDirectory::PersistentDataPath, root / "persistent"},
      {TargetDirectory::Cache, root / "cache"},
      {TargetDirectory::StreamingAssets, root / "data" / "streaming"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a/b.txt", c.directory), (c.base / "a/b.txt").string());
    // A leading separator does not escape the folder.
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("/etc/passwd", c.directory), (c.base / "etc/passwd").string());
  }
  // Global is the exception: the path is used as given.
  EXPECT_EQ(FileUtility::GetGlobalPathToFile("/x/y", TargetDirectory::Global), "/x/y");
  try {
    // 9 matches no enumerator. The error has to name the offending parameter, which the catch
    // below looks for.
    FileUtility::GetGlobalPathToFile("a", static_cast<TargetDirectory>(9));
    FAIL() << "no error for an unknown directory";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("targetDirectory"), std::string::npos);
  }
}

TEST_F(FileUtilityTest, ReadsWritesAndMoves) {
  // The parent folders do not exist yet, so writing must create them.
  EXPECT_TRUE(FileUtility::WriteTextFile("deep/dir/t.txt", "héllo", TargetDirectory::PersistentDataPath));
  EXPECT_EQ(FileUtility::ReadTextFile("deep/dir/t.txt", TargetDirectory::PersistentDataPath), "héllo");
  EXPECT_TRUE(FileUtility::WriteBinaryFile("b.bin", {0, 1, 2}, TargetDirectory::Cache));
  EXPECT_EQ(FileUtility::ReadBinaryFile("b.bin", TargetDirectory::Cache), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_FALSE(FileUtility::ReadTextFile("missing", TargetDirectory::PersistentDataPath));

  ASSERT_TRUE(FileUtility::WriteTextFile("occupied.txt", "keep", TargetDirectory::PersistentDataPath));
  // A refused move must leave both files alone; the source is needed again by the next successful
  // move.
  EXPECT_FALSE(FileUtility::MoveFile("deep/dir/t.txt", "occupied.txt", TargetDirectory::PersistentDataPath));
  EXPECT_EQ(FileUtility::ReadTextFile("occupied.txt", TargetDirectory::PersistentDataPath), "keep");
  EXPECT_TRUE(FileUtility::MoveFile("deep/dir/t.txt", "other/moved.txt", TargetDirectory::PersistentDataPath));
  EXPECT_EQ(FileUtility::ReadTextFile("other/moved.txt", TargetDirectory::PersistentDataPath), "héllo");
  // The trailing `true` allows the replacement that was refused above.
  EXPECT_TRUE(FileUtility::MoveFile("other/moved.txt", "occupied.txt", TargetDirectory::PersistentDataPath, true));
  EXPECT_EQ(FileUtility::ReadTextFile("occupied.txt", TargetDirectory::PersistentDataPath), "héllo");
  EXPECT_FALSE(FileUtility::MoveFile("gone.txt", "x.txt", TargetDirectory::PersistentDataPath));

  EXPECT_TRUE(FileUtility::DeleteFile("occupied.txt", TargetDirectory::PersistentDataPath));
  EXPECT_FALSE(FileUtility::FileExists("occupied.txt", TargetDirectory::PersistentDataPath));
  EXPECT_TRUE(FileUtility::CreateDirectory("made/here", TargetDirectory::PersistentDataPath));
  EXPECT_TRUE(FileUtility::DirectoryExists("made/here", TargetDirectory::PersistentDataPath));
}

TEST_F(FileUtilityTest, StreamingAssetsAreReadOnly) {
  // Written through the platform layer, because FileUtility refuses to write to this directory.
  ASSERT_TRUE(Platform::WriteFileAtomically(root / "data/streaming/shipped.txt", "shipped").ok);
  EXPECT_EQ(FileUtility::ReadTextFile("shipped.txt", TargetDirectory::StreamingAssets), "shipped");
  EXPECT_TRUE(FileUtility::AndroidStreamingAssetsFileExists("shipped.txt"));
  EXPECT_FALSE(FileUtility::WriteTextFile("shipped.txt", "x", TargetDirectory::StreamingAssets));
  EXPECT_FALSE(FileUtility::WriteTextFile("new.txt", "x", TargetDirectory::StreamingAssets));
  EXPECT_FALSE(FileUtility::DeleteFile("shipped.txt", TargetDirectory::StreamingAssets));
  EXPECT_FALSE(FileUtility::MoveFile("shipped.txt", "moved.txt", TargetDirectory::StreamingAssets));
  // Read again after the refused write, delete and move, since a false result alone would not
  // prove that the file is unchanged.
  EXPECT_EQ(FileUtility::ReadTextFile("shipped.txt", TargetDirectory::StreamingAssets), "shipped");
  EXPECT_FALSE(fs::exists(root / "data/streaming/new.txt"));
}

TEST_F(FileUtilityTest, PackagePathUsesTheBasePackage) {
  // Only the package name before `!` is replaced; the folder and the path inside the package stay.
  // A path without a package comes back unchanged.
  EXPECT_EQ(FileUtility::GetFilePathInBaseApk("jar:file:///data/app/com.game-1/split_config.apk!/assets/a.png"),
            "jar:file:///data/app/com.game-1/base.apk!/assets/a.png");
  EXPECT_EQ(FileUtility::GetFilePathInBaseApk("/plain/path/a.png"), "/plain/path/a.png");
}

TEST_F(FileUtilityTest, CacheDeletionRemovesEmptyFoldersUpToTheTop) {
  ASSERT_TRUE(FileUtility::WriteTextFile("Temp/a/b/x_1.mp4", "v", TargetDirectory::PersistentDataPath));
  ASSERT_TRUE(FileUtility::WriteTextFile("Temp/a/b/x_1.meta", "{}", TargetDirectory::PersistentDataPath));
  ASSERT_TRUE(FileUtility::WriteTextFile("Temp/a/other.txt", "stay", TargetDirectory::PersistentDataPath));
  // The meta file beside the entry goes too, otherwise `Temp/a/b` would not be empty. The climb
  // then removes `b` and stops at `a`, which still holds other.txt.
  AssetsCache::DeleteCachedFile("Temp/a/b/x_1.mp4", true);
  EXPECT_FALSE(fs::exists(Persistent("Temp/a/b")));
  EXPECT_TRUE(fs::exists(Persistent("Temp/a/other.txt")));  // a folder that is not empty stays
  // With the last file gone, `a` and then `Temp` are empty and are removed in turn.
  AssetsCache::DeleteCachedFile("Temp/a/other.txt", true);
  EXPECT_FALSE(fs::exists(Persistent("Temp")));
  // A dotted base keeps its own meta; nothing of another entry goes with it.
  ASSERT_TRUE(FileUtility::WriteTextFile("Temp/x_1.b_2", "v", TargetDirectory::PersistentDataPath));
  ASSERT_TRUE(FileUtility::WriteTextFile("Temp/x_1.meta", "{}", TargetDirectory::PersistentDataPath));
  // Cutting `x_1.b_2` at its last dot would give `x_1` and wrongly pick x_1.meta, which must
  // survive.
  AssetsCache::DeleteCachedFile("Temp/x_1.b_2", false);
  EXPECT_TRUE(fs::exists(Persistent("Temp/x_1.meta")));
}

}  // namespace
