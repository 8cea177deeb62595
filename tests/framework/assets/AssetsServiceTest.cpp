/*
 * Drives the assets service from outside, with a local HTTP server and a folder on disk supplied
 * by the shared fixture. A test sets up routes or files, restarts the service through Configure
 * with the settings it needs, issues a request and pumps the awaiting callbacks until the outcome
 * arrives. It then compares three things: the reported status, the files left on disk, and the
 * number of requests the server saw. The first group of tests covers temporary downloads, keyed by
 * address; the second covers resources named in the configuration, with variants, textures and
 * bundles. The configuration and the loaded bundles are global state, so they are reset around
 * each test.
 */
#include "framework/assets/AssetsService.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "framework/assets/AssetsCache.h"
#include "framework/assets/UrlNames.h"
#include "framework/core/Core.h"
#include "platform/io/AtomicFile.h"
#include "tests/framework/assets/AssetsTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace std::chrono_literals;
using namespace Vantor::Assets;
using nlohmann::json;
using Code = AssetsRequestStatusCode;

namespace {

namespace fs = std::filesystem;

// Fills a w by h RGB image with the byte 200 and returns it encoded. Callers pick different sizes
// so that the decoded width reveals which file was loaded. A kind other than "png" or "jpg" gives
// an empty string.
std::string EncodeImage(const char* kind, int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 3), 200);
  std::string out;
  // The writers may deliver their output in several pieces, so the sink appends instead of
  // assigning. It captures nothing, which lets it convert to the plain function pointer stb
  // expects; the string travels through ctx.
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
  };
  // The last PNG argument is the row stride in bytes: w * 3, as the rows have no padding. The last
  // JPEG argument is the quality.
  if (std::string(kind) == "png") stbi_write_png_to_func(sink, &out, w, h, 3, pixels.data(), w * 3);
  if (std::string(kind) == "jpg") stbi_write_jpg_to_func(sink, &out, w, h, 3, pixels.data(), 90);
  return out;
}

// The smallest GIF: one transparent pixel.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Sets the access and modification times of a file to `age` ago.
void Age(const fs::path& p, std::chrono::hours age) {
  // Works in whole seconds, which is fine for ages counted in days. A failed utimensat is reported
  // against the path, because a file that kept its current time would make the retention checks
  // meaningless.
  auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// Holds one running service per test, started with an empty configuration. Tests that need
// settings call Configure again, which replaces the service.
class AssetsServiceTest : public AssetsTest::Fixture {
 protected:
  // Bundles stay loaded across service instances, so they are dropped before the service starts;
  // otherwise a name loaded by an earlier test would still be taken.
  void SetUp() override {
    Fixture::SetUp();
    AssetBundles::UnloadAll();
    Configure(json::object());
  }
  // The service stops first, while its configuration and the base fixture still exist. Bundles and
  // configuration go next, and the base fixture is torn down last.
  void TearDown() override {
    if (service) service->Deinitialize();
    service.reset();
    AssetBundles::UnloadAll();
    Vantor::Core::Config().Clear();
    Fixture::TearDown();
  }

  // (Re)starts the service with this "CoreAssets" node.
  void Configure(json node) {
    // The order matters: the old service ends under the settings it started with, the new node is
    // loaded, and only then is the next service initialised, so its start-up clean-up already sees
    // the new resources and retention. Tests inspect the disk straight after this call.
    if (service) service->Deinitialize();
    Vantor::Core::Config().Load(json{{"CoreAssets", std::move(node)}});
    service = std::make_shared<AssetsService>();
    service->Initialize();
  }

  // What one temporary download reported. `done` is set by either callback, `success` only by the
  // success one, and `calls` counts both so that a double report shows up.
  struct Outcome {
    bool done = false, success = false;
    std::shared_ptr<IAssetFileDownloadRequest> file;
    float progress = 0.0f;
    int calls = 0;
  };
  // Runs one temporary download to its end and returns the outcome. The callbacks share ownership
  // of the outcome, so one that arrives after this function has returned still writes to live
  // memory.
  Outcome DownloadTemp(const std::string& url, uint32_t version) {
    auto o = std::make_shared<Outcome>();
    service->DownloadTemporaryResource(
        url, version, [o](float p) { o->progress = p; },
        [o](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          o->done = o->success = true;
          o->file = f;
          ++o->calls;
        },
        [o](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          o->done = true;
          o->file = f;
          ++o->calls;
        });
    EXPECT_TRUE(PumpUntil([&] { return o->done; })) << url;
    // The loop above stops at the first outcome. A short wait and one more drain give a second,
    // wrong callback the chance to arrive and raise `calls` above 1.
    std::this_thread::sleep_for(20ms);
    Vantor::ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(o->calls, 1) << "one outcome per request";
    return *o;
  }
  // Path of an entry relative to the persistent folder and without extension. Tests append ".meta"
  // or the data file's extension to it.
  std::string TempBase(const std::string& url) { return AssetsCache::TemporaryBase(url); }

  // Replaced by each Configure call, so requests made before a restart belong to the earlier
  // instance.
  std::shared_ptr<AssetsService> service;
};

// The extension comes from the content type, not from the address: "/m/photo.jpeg" is stored as
// ".jpg", "/m/page" gains ".html", and "/m/data.bin" ends up with none because its type is
// generic.
TEST_F(AssetsServiceTest, TemporaryFilesTakeTheExtensionOfTheirContentType) {
  struct Case {
    const char* path;
    const char* contentType;
    const char* extension;
  } cases[] = {
      {"/m/clip.mp4", "video/mp4", ".mp4"},
      {"/m/page", "text/html; charset=utf-8", ".html"},
      {"/m/pic.png", "image/png", ".png"},
      {"/m/anim.gif", "image/gif", ".gif"},
      {"/m/photo.jpeg", "image/jpeg", ".jpg"},
      {"/m/photo2", "image/jpg", ".jpg"},
      {"/m/data.bin", "application/octet-stream", ""},
  };
  for (const Case& c : cases) server.ServeFile(c.path, std::string("body of ") + c.path, c.contentType);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string url = server.Url(c.path);
    Outcome o = DownloadTemp(url, 1);
    ASSERT_TRUE(o.success) << (o.file ? o.file->Error() : "");
    std::string base = TempBase(url);
    // The name joins the file stem of the address with a hash of the whole address, so equal stems
    // from different folders or servers normally do not collide.
    EXPECT_EQ(base, "Temp/" + UrlFileStem(url) + "_" + std::to_string(AbsoluteHash(StableStringHash(url))));
    EXPECT_EQ(o.file->DestinationPath(), Persistent(base + c.extension).string());
    EXPECT_EQ(o.file->FileUrl(), url);
    EXPECT_EQ(Platform::ReadWholeFile(Persistent(base + c.extension)), std::string("body of ") + c.path);
    auto meta = AssetMetadata::Parse(Platform::ReadWholeFile(Persistent(base + ".meta")).value_or(""));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->fileVersion, 1u);
    // The meta keeps the content type exactly as sent, including "; charset=utf-8", although that
    // parameter plays no part in choosing ".html".
    EXPECT_EQ(meta->mimeType, c.contentType);
    EXPECT_EQ(meta->fileExtension, c.extension);
    EXPECT_EQ(service->GetCachedTemporaryResourcePath(url), Persistent(base + c.extension).string());
    EXPECT_FLOAT_EQ(o.progress, 1.0f);
  }
  // Seven cases make 14 files. A leftover side file or a second copy under another extension would
  // raise the count.
  EXPECT_EQ(FilesIn("Temp").size(), 2 * std::size(cases)) << "one data file and one meta each, nothing else";
}

// Follows one address through versions 1, 2 and 3. The body carries the request count ("v1", "v2",
// "v3"), so the stored bytes show which answer was kept.
TEST_F(AssetsServiceTest, WarmCacheAnswersWithoutARequestAndAVersionBumpDownloadsOnce) {
  int served = 0;
  server.server().Get("/ads/video.mp4", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    // The second answer changes kind: the older file must not stay behind.
    res.set_content("v" + std::to_string(served), served == 1 ? "text/html" : "video/mp4");
  });
  std::string url = server.Url("/ads/video.mp4");
  std::string base = TempBase(url);
  ASSERT_TRUE(DownloadTemp(url, 1).success);
  EXPECT_EQ(FilesIn("Temp"), (std::vector<std::string>{base + ".html", base + ".meta"}));

  // Same address and version as the stored entry, so the answer comes from disk. The file is still
  // the ".html" one, found through the meta and not through the ".mp4" in the address.
  Outcome warm = DownloadTemp(url, 1);
  EXPECT_TRUE(warm.success);
  EXPECT_EQ(warm.file->DestinationPath(), Persistent(base + ".html").string());
  EXPECT_TRUE(service->IsTemporaryResourceUpToDate(url, 1));
  EXPECT_FALSE(service->IsTemporaryResourceUpToDate(url, 2));
  EXPECT_EQ(served, 1) << "a warm cache must not ask the server";

  // Version 2 is not satisfied by the stored 1, so the server is asked once more. Its answer is
  // now video/mp4: the ".html" file has to disappear, as its name differs and a plain overwrite
  // would not touch it.
  Outcome bumped = DownloadTemp(url, 2);
  ASSERT_TRUE(bumped.success);
  EXPECT_EQ(served, 2);
  EXPECT_EQ(bumped.file->DestinationPath(), Persistent(base + ".mp4").string());
  EXPECT_EQ(FilesIn("Temp"), (std::vector<std::string>{base + ".meta", base + ".mp4"}));
  EXPECT_EQ(Platform::ReadWholeFile(Persistent(base + ".mp4")), "v2");
  ASSERT_TRUE(DownloadTemp(url, 2).success);
  EXPECT_EQ(served, 2);

  // Same kind again (a third version): replaced in place, never "x.mp4.mp4".
  ASSERT_TRUE(DownloadTemp(url, 3).success);
  EXPECT_EQ(FilesIn("Temp"), (std::vector<std::string>{base + ".meta", base + ".mp4"}));
  EXPECT_EQ(Platform::ReadWholeFile(Persistent(base + ".mp4")), "v3");
}

// Covers a failure with an empty cache and one with an older entry present. Flipping `broken`
// turns the same route from a good answer into a 404.
TEST_F(AssetsServiceTest, FailedDownloadLeavesNothingAndKeepsTheOlderEntry) {
  bool broken = false;
  server.server().Get("/v.mp4", [&](const httplib::Request&, httplib::Response& res) {
    if (broken) {
      res.status = 404;
      return;
    }
    res.set_content("good", "video/mp4");
  });
  server.ServeStatus("/never.mp4", 503);
  // A 503 is reported as ServerError, while the 404 further down becomes BadWebRequest. With no
  // earlier entry, neither data, meta nor side file may remain.
  Outcome failed = DownloadTemp(server.Url("/never.mp4"), 1);
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.file->StatusCode(), Code::ServerError);
  EXPECT_TRUE(FilesIn("Temp").empty());

  std::string url = server.Url("/v.mp4");
  ASSERT_TRUE(DownloadTemp(url, 1).success);
  broken = true;
  // Asking for version 2 forces a request even though version 1 is cached. The 404 must leave the
  // old pair alone: an entry may be replaced only once its successor has arrived.
  Outcome retry = DownloadTemp(url, 2);
  EXPECT_FALSE(retry.success);
  EXPECT_EQ(retry.file->StatusCode(), Code::BadWebRequest);
  EXPECT_TRUE(service->IsTemporaryResourceUpToDate(url, 1)) << "the last good copy survives";
  EXPECT_EQ(FilesIn("Temp").size(), 2u);
}

// The failure is delivered inside the call, which is why nothing is pumped and the callbacks can
// refer to locals. There is no request object to hand over, so the callback gets null; progress
// still reaches 1, so a progress display can finish.
TEST_F(AssetsServiceTest, EmptyUrlFailsWithoutARequest) {
  Outcome o;
  service->DownloadTemporaryResource(
      "", 1, [&](float p) { o.progress = p; }, [&](auto&) { o.success = true; },
      [&](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
        o.done = true;
        o.file = f;
      });
  EXPECT_TRUE(o.done);
  EXPECT_FALSE(o.success);
  EXPECT_EQ(o.file, nullptr);
  EXPECT_FLOAT_EQ(o.progress, 1.0f);
}

// The route answers any path with a small PNG, so whether a file appears depends on how the
// address is turned into a file name, not on the server refusing it.
TEST_F(AssetsServiceTest, HostileUrlsStayInsideTemp) {
  server.server().Get(R"(/.*)",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "image/png"); });
  // weakly_canonical accepts a path that does not exist yet and resolves links and ".." parts, so
  // the comparisons below are between real locations and not spellings.
  fs::path temp = fs::weakly_canonical(Persistent("Temp"));
  // Encoded slashes and backslashes, a stem of 300 characters (longer than the usual 255-byte
  // limit for a file name), addresses with no usable stem, an encoded zero byte, and raw
  // backslashes.
  std::vector<std::string> urls = {
      server.Url("/..%2F..%2F..%2Fescape.png"),
      server.Url("/a%5C..%5C..%5Cb.png"),
      server.Url("/dir/" + std::string(300, 'n') + ".png"),
      server.Url("//"),
      server.Url("/dir/"),
      server.Url("/.."),
      server.Url("/x/..%00.png"),
      "http://127.0.0.1:" + std::to_string(server.port()) + "/a\\..\\..\\..\\evil.png",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Outcome o = DownloadTemp(url, 1);
    ASSERT_TRUE(o.file);
    if (!o.success) continue;  // the HTTP layer may refuse a URL; it must never write elsewhere
    fs::path written = fs::weakly_canonical(o.file->DestinationPath());
    EXPECT_EQ(written.parent_path(), temp);
    EXPECT_TRUE(fs::exists(written));
  }
  // Walks the whole test root and not just Temp, so a file written beside or above the intended
  // folder is found even when its download reported failure.
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    fs::path p = fs::weakly_canonical(entry.path());
    if (entry.is_regular_file()) {
      EXPECT_EQ(p.parent_path(), temp) << p;
    }
  }
}

TEST_F(AssetsServiceTest, MetaThatCannotBeWrittenIsAFailure) {
  server.ServeFile("/clip.mp4", "data", "video/mp4");
  std::string url = server.Url("/clip.mp4");
  fs::create_directories(Persistent(TempBase(url) + ".meta"));  // a folder where the meta must go
  // The body arrives, but its meta cannot be stored. Data without meta could not be matched to a
  // version later, so the request has to fail with ResourceSaveFailed and take the data file with
  // it.
  Outcome o = DownloadTemp(url, 1);
  EXPECT_FALSE(o.success);
  EXPECT_EQ(o.file->StatusCode(), Code::ResourceSaveFailed);
  EXPECT_FALSE(o.file->Error().empty());
  EXPECT_FALSE(fs::exists(Persistent(TempBase(url) + ".mp4")));
  EXPECT_FALSE(service->IsTemporaryResourceUpToDate(url, 1));
}

// The queries work from disk alone; the addresses are never contacted. Asking about such an entry
// also deletes both of its files, so the damaged state does not linger.
TEST_F(AssetsServiceTest, UnreadableMetaCountsAsAbsentAndIsRemovedWithItsFile) {
  // Three ways to be unreadable: not JSON, JSON with the right version but an extension that would
  // lead out of the folder, and an empty file. The second shows that matching the version is not
  // enough.
  const char* metas[] = {"garbage", R"({"fileVersion":1,"mimeType":"x","fileExtension":"/../../../../x"})", ""};
  int i = 0;
  for (const char* meta : metas) {
    std::string url = "http://127.0.0.1:1/f" + std::to_string(i++) + ".mp4";
    std::string base = TempBase(url);
    ASSERT_TRUE(Platform::WriteFileAtomically(Persistent(base + ".mp4"), "old").ok);
    ASSERT_TRUE(Platform::WriteFileAtomically(Persistent(base + ".meta"), meta).ok);
    EXPECT_FALSE(service->IsTemporaryResourceUpToDate(url, 1)) << meta;
    EXPECT_FALSE(service->GetCachedTemporaryResourcePath(url)) << meta;
    EXPECT_FALSE(fs::exists(Persistent(base + ".mp4"))) << meta;
    EXPECT_FALSE(fs::exists(Persistent(base + ".meta"))) << meta;
  }
}

TEST_F(AssetsServiceTest, StartUpPurgesUnusedTemporaryAndUndefinedConfiguredFiles) {
  // Writes a data file and its meta side by side, as a finished download leaves them, so that only
  // age or configuration decides what start-up removes.
  auto entry = [&](const std::string& base, const char* ext, uint32_t version = 1) {
    ASSERT_TRUE(Platform::WriteFileAtomically(Persistent(base + ext), "d").ok);
    ASSERT_TRUE(AssetsCache::WriteMeta(base, {version, "video/mp4", ext}));
  };
  entry("Temp/old_1", ".mp4");
  entry("Temp/fresh_2", ".mp4");
  entry("AssetBundles/cars/red", ".png");
  entry("AssetBundles/gone/blue", ".png");
  // Eight and six days lie on either side of the default retention; the later setting of 5 then
  // catches the six-day entry as well. Data and meta are aged together, so the result does not
  // depend on which of the two is examined.
  Age(Persistent("Temp/old_1.mp4"), 8 * 24h);
  Age(Persistent("Temp/old_1.meta"), 8 * 24h);
  Age(Persistent("Temp/fresh_2.mp4"), 6 * 24h);
  Age(Persistent("Temp/fresh_2.meta"), 6 * 24h);
  // Side files of transfers an earlier run never finished.
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/cars/red.part"), "half").ok);
  // This side file has an extra number in its name and belongs to a resource that is no longer
  // defined, whereas the other two sit beside entries that are kept.
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/gone/blue.1.part"), "half").ok);
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("Temp/fresh_2.part"), "half").ok);

  // Defines only the "red" variant of "cars". Its entry stays, "gone/blue" goes along with its
  // emptied folder, and the ".part" files are removed even next to entries that stay.
  Configure(
      {{"serverConfig", {{"url", server.Url("")}}},
       {"resources", json::array({{{"identifier", "cars"}, {"variants", json::array({{{"identifier", "red"}}})}}})}});
  EXPECT_EQ(FilesIn("Temp"), (std::vector<std::string>{"Temp/fresh_2.meta", "Temp/fresh_2.mp4"}));
  EXPECT_EQ(FilesIn("AssetBundles"),
            (std::vector<std::string>{"AssetBundles/cars/red.meta", "AssetBundles/cars/red.png"}));
  EXPECT_FALSE(fs::exists(Persistent("AssetBundles/gone")));

  // A shorter retention reaches the fresh file too.
  Configure({{"temporaryResourcesRetention", 5}});
  EXPECT_TRUE(FilesIn("Temp").empty());
}

// Runs each address twice, so decoding is tested on a fresh download and on a cached file. The
// finish callback has to fire exactly once each time.
TEST_F(AssetsServiceTest, TemporaryTexturesDecodePngJpegAndGif) {
  server.ServeFile("/t.png", EncodeImage("png", 3, 2), "image/png");
  server.ServeFile("/t.jpg", EncodeImage("jpg", 4, 4), "image/jpeg");
  server.ServeFile("/t.gif", kGif, "image/gif");
  server.ServeFile("/t.txt", "not an image", "text/plain");
  struct Case {
    const char* path;
    // A status of 0 means success here. The text file downloads without trouble but cannot be
    // decoded, and its expected status of 200 therefore counts as a failure.
    int width, height, status;
  } cases[] = {{"/t.png", 3, 2, 0}, {"/t.jpg", 4, 4, 0}, {"/t.gif", 1, 1, 0}, {"/t.txt", 0, 0, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (int round = 0; round < 2; ++round) {  // downloaded, then from the cache
      int finished = 0;
      auto r = service->LoadTemporaryTexture(server.Url(c.path), 1, [&](TextureRequest&) { ++finished; });
      ASSERT_TRUE(PumpUntil([&] { return r->IsDone(); }));
      EXPECT_EQ(finished, 1);
      EXPECT_EQ(r->StatusCode(), c.status) << r->Error();
      EXPECT_EQ(r->IsSuccessful(), c.status == 0);
      if (c.status == 0) {
        ASSERT_TRUE(r->Texture);
        EXPECT_EQ(r->Texture->width, c.width);
        EXPECT_EQ(r->Texture->height, c.height);
        // Pixels come out with four bytes each whatever the source held: the 3 by 2 PNG was
        // encoded from three channels and still gives 3 * 2 * 4 = 24 bytes.
        EXPECT_EQ(r->Texture->pixels.size(), static_cast<size_t>(c.width * c.height * 4));
      } else {
        EXPECT_EQ(r->Error(), "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
      }
    }
    // An answer that is no image is not kept: the second load asks the server again.
    EXPECT_EQ(server.Hits(c.path), c.status == 0 ? 1 : 2);
  }
  EXPECT_FALSE(service->GetCachedTemporaryResourcePath(server.Url("/t.txt")));
}

// Adds a configuration with named resources: "cars" has three variants and no default, "logo" and
// "city" have only a default one.
class ConfiguredResourcesTest : public AssetsServiceTest {
 protected:
  void SetUp() override {
    AssetsServiceTest::SetUp();
    // The images differ in width (2 for red, 5 for blue), so a test can tell from the texture
    // which file it got. The "slow" route stalls, which keeps a download in progress for as long
    // as a test needs.
    server.ServeFile("/cars/red.png", EncodeImage("png", 2, 2), "image/png");
    server.ServeFile("/cars/blue.png", EncodeImage("png", 5, 1), "image/png");
    server.ServeStall("/cars/slow.png");
    server.ServeFile("/bundles/city.json", R"({"bundleName":"city","assets":{"tower":{"floors":9}}})",
                     "application/json");
    // The server address ends in a slash and the relative paths come with and without a leading
    // one, so joining has to yield a single slash. "blue" demands version 2, "logo" names a copy
    // shipped with the program, and the resourceName of "city" equals the bundleName inside its
    // file.
    Configure(
        {{"timeout", 5000},
         {"serverConfig", {{"url", server.Url("/")}}},
         {"resources",
          json::array({
              {{"identifier", "cars"},
               {"variants",
                json::array({
                    {{"identifier", "red"}, {"serverRelativePath", "/cars/red.png"}},
                    {{"identifier", "blue"}, {"serverRelativePath", "cars/blue.png"}, {"requiredVersion", 2}},
                    {{"identifier", "slow"}, {"serverRelativePath", "cars/slow.png"}},
                })}},
              {{"identifier", "logo"},
               {"defaultVariant", {{"serverRelativePath", "logo.png"}, {"streamingAssetsPath", "shipped/logo.png"}}}},
              {{"identifier", "city"},
               {"defaultVariant", {{"serverRelativePath", "bundles/city.json"}, {"resourceName", "city"}}}},
          })}});
  }
};

TEST_F(ConfiguredResourcesTest, DownloadsIntoItsVariantPathThenLoadsFromTheCache) {
  EXPECT_FALSE(service->IsResourceUpToDate("cars", "red"));
  auto first = service->LoadTexture("cars", "red");
  // The variant is registered as downloading before LoadTexture returns, so a second caller in the
  // same frame can already see it.
  EXPECT_TRUE(service->IsDownloadingResource("cars", "red"));
  ASSERT_TRUE(PumpUntil([&] { return first->IsDone(); }));
  ASSERT_TRUE(first->IsSuccessful()) << first->Error();
  EXPECT_EQ(first->Texture->width, 2);
  EXPECT_FALSE(service->IsDownloadingResource("cars", "red"));
  EXPECT_EQ(FilesIn("AssetBundles"),
            (std::vector<std::string>{"AssetBundles/cars/red.meta", "AssetBundles/cars/red.png"}));
  EXPECT_TRUE(service->IsResourceUpToDate("cars", "red"));
  EXPECT_EQ(service->GetCachedResourcePath("cars", "red"), Persistent("AssetBundles/cars/red.png").string());

  auto second = service->LoadTexture("cars", "red");
  // Nothing was pumped since the call: a cached texture is loaded and finished before LoadTexture
  // returns.
  EXPECT_TRUE(second->IsDone());
  EXPECT_TRUE(second->IsSuccessful());
  EXPECT_EQ(server.Hits("/cars/red.png"), 1);

  bool answered = false;
  service->DownloadResource("cars", "red", {}, [&](auto&) { answered = true; });
  EXPECT_TRUE(answered) << "an up-to-date resource is answered at once";
  EXPECT_EQ(server.Hits("/cars/red.png"), 1);

  // Removing the last entry also removes the folders it leaves empty, first "cars" and then
  // "AssetBundles" itself.
  service->DeleteCachedResource("cars", "red");
  EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
}

// Configured variants refuse a second request while one is running, unlike temporary addresses,
// whose requests share a download.
TEST_F(ConfiguredResourcesTest, OneDownloadPerVariantAndCancellation) {
  auto running = service->LoadTexture("cars", "slow");
  EXPECT_EQ(running->State(), AssetRequestState::Downloading);
  auto second = service->LoadTexture("cars", "slow");
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(second->StatusCode(), Code::AlreadyDownloading);
  EXPECT_EQ(second->Error(),
            "Another request is already downloading the resource variant. Check if any request is downloading the "
            "variant before starting the download. ");
  // The plain download path is refused in the same way, through its failure callback and before
  // the call returns.
  int refusals = 0;
  service->DownloadResource("cars", "slow", {}, {}, [&](auto& f) {
    ++refusals;
    EXPECT_EQ(f->StatusCode(), Code::AlreadyDownloading);
  });
  EXPECT_EQ(refusals, 1);

  // Waiting until the server has seen the request makes sure that the cancellation meets a
  // transfer under way and not one still to be sent.
  ASSERT_TRUE(PumpUntil([&] { return server.Hits("/cars/slow.png") > 0; }));
  int finished = 0;
  // A load of another variant runs across the cancellation, to show that cancelling "slow" leaves
  // "red" alone.
  auto third = service->LoadTexture("cars", "red", [&](TextureRequest&) { ++finished; });
  service->CancelDownload("cars", "slow");
  // The cancelled request is finished inside CancelDownload, before the transfer itself has wound
  // down.
  EXPECT_TRUE(running->IsDone());
  EXPECT_EQ(running->StatusCode(), Code::ClientClosedRequest);
  EXPECT_EQ(running->Error(), "Client closed the request.");
  EXPECT_FALSE(service->IsDownloadingResource("cars", "slow"));
  // The cancelled transfer's own failure arrives later and changes nothing.
  ASSERT_TRUE(PumpUntil([&] { return third->IsDone() && service->activeDownloads() == 0; }));
  EXPECT_EQ(running->StatusCode(), Code::ClientClosedRequest);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(FilesIn("AssetBundles/cars").size() == 2u) << "only red's entry";
}

// One configured and one temporary download are left hanging when the service stops. TearDown
// calls Deinitialize again on this instance, so a repeated stop has to be harmless.
TEST_F(ConfiguredResourcesTest, StoppingTheServiceEndsItsDownloads) {
  server.ServeStall("/temp/stalled.mp4");
  auto configured = service->LoadTexture("cars", "slow");
  int tempFailures = 0;
  service->DownloadTemporaryResource(server.Url("/temp/stalled.mp4"), 1, {}, {}, [&](auto&) { ++tempFailures; });
  ASSERT_TRUE(PumpUntil([&] { return server.Hits("/cars/slow.png") > 0 && server.Hits("/temp/stalled.mp4") > 0; }));
  EXPECT_EQ(service->activeDownloads(), 2u);

  service->Deinitialize();
  // The configured request ends inside Deinitialize. The temporary one reports through the
  // callback queue, so it needs pumping, and its failure must still be delivered after the stop.
  EXPECT_TRUE(configured->IsDone());
  EXPECT_EQ(configured->StatusCode(), Code::ClientClosedRequest);
  ASSERT_TRUE(PumpUntil([&] { return tempFailures == 1 && service->activeDownloads() == 0; }))
      << "the stalled transfers outlived the service";
  EXPECT_TRUE(FilesIn("Temp").empty());
  EXPECT_TRUE(FilesIn("AssetBundles").empty());
}

TEST_F(ConfiguredResourcesTest, VariantChoiceAndConfigurationErrors) {
  // Turns a ConfigError into its text for comparison. If nothing is thrown, the placeholder makes
  // the mismatch readable; other exceptions pass through and fail the test.
  auto message = [&](auto&& call) -> std::string {
    try {
      call();
    } catch (const Vantor::ConfigError& e) {
      return e.what();
    }
    return "<no error>";
  };
  EXPECT_EQ(message([&] { service->LoadTexture("trucks"); }),
            "Could not find resource named \"trucks\" in Assets config.");
  EXPECT_EQ(message([&] { service->LoadTexture("cars", "green"); }),
            "Variant with identifier \"green\" does not exist in \"cars\" resource.");
  // Naming no variant is an error for "cars", since it has no default variant of its own and no
  // default names have been added to the service yet.
  EXPECT_EQ(message([&] { service->LoadTexture("cars"); }),
            "Resource with identifier \"cars\" contains at least one variant. None from default variants were found. "
            "Use GetVariant with variantName instead.");

  // "purple" matches no variant of "cars" and is passed over, so "blue" is chosen. An explicit
  // name such as "red" still takes precedence, and a resource with only a default variant has no
  // variant part in its path.
  service->AddDefaultVariant("purple");
  service->AddDefaultVariant("blue");
  EXPECT_EQ(service->VariantCachePath("cars"), "AssetBundles/cars/blue");
  EXPECT_EQ(service->VariantServerUrl("cars"), server.Url("/cars/blue.png"));
  EXPECT_EQ(service->VariantServerUrl("cars", "red"), server.Url("/cars/red.png"));
  EXPECT_EQ(service->VariantCachePath("logo"), "AssetBundles/logo");

  // A variant's own server wins; without any server there is nothing to download from.
  Configure(
      {{"resources",
        json::array({{{"identifier", "own"},
                      {"defaultVariant",
                       {{"serverRelativePath", "/x.png"}, {"customServerConfig", {{"url", "https://cdn.example/"}}}}}},
                     {{"identifier", "nowhere"}, {"defaultVariant", {{"serverRelativePath", "x"}}}}})}});
  EXPECT_EQ(service->VariantServerUrl("own"), "https://cdn.example/x.png");
  // The missing server is reported by an exception from LoadTexture itself, before a request
  // object exists.
  EXPECT_EQ(message([&] { service->LoadTexture("nowhere"); }), "Server url cannot be empty.");
  EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(ConfiguredResourcesTest, ShippedCopyIsUsedWhenRecentEnough) {
  // The shipped file has no meta beside it. "logo" asks for no particular version, so the copy is
  // good enough and is loaded within the call; its width of 7 identifies it.
  ASSERT_TRUE(Platform::WriteFileAtomically(root / "data/streaming/shipped/logo.png", EncodeImage("png", 7, 7)).ok);
  EXPECT_TRUE(service->IsResourceUpToDate("logo"));
  auto r = service->LoadTexture("logo");
  ASSERT_TRUE(r->IsDone());
  ASSERT_TRUE(r->IsSuccessful()) << r->Error();
  EXPECT_EQ(r->Texture->width, 7);
  EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(ConfiguredResourcesTest, OlderVersionInTheCacheIsReplaced) {
  // The cached bytes are not an image, so a successful load with width 5 can only come from the
  // new download.
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/cars/blue.png"), "v1").ok);
  ASSERT_TRUE(AssetsCache::WriteMeta("AssetBundles/cars/blue", {1, "image/png", ".png"}));
  EXPECT_FALSE(service->IsResourceUpToDate("cars", "blue"));
  auto r = service->LoadTexture("cars", "blue");
  ASSERT_TRUE(PumpUntil([&] { return r->IsDone(); }));
  ASSERT_TRUE(r->IsSuccessful()) << r->Error();
  EXPECT_EQ(r->Texture->width, 5);
  // The new meta records the version the configuration required, 2, which makes the entry count as
  // up to date from now on. Old and new data share the name blue.png, so two files remain.
  EXPECT_EQ(AssetsCache::ReadMeta("AssetBundles/cars/blue")->fileVersion, 2u);
  EXPECT_EQ(FilesIn("AssetBundles/cars").size(), 2u);
}

// Entries of the older layout sit at the server path; they move to the variant's path instead
// of being fetched again, also when no server is configured any more.
TEST_F(ConfiguredResourcesTest, OlderLayoutEntriesMoveToTheVariantPath) {
  // In the older layout the base already ends in the server file's extension, so the meta lands at
  // "red.png.meta" and records an empty extension.
  auto writeOlder = [&](const std::string& base, const std::string& bytes) {
    ASSERT_TRUE(Platform::WriteFileAtomically(Persistent(base), bytes).ok);
    ASSERT_TRUE(AssetsCache::WriteMeta(base, {1, "image/png", ""}));
  };
  writeOlder("AssetBundles/cars/red.png", EncodeImage("png", 3, 3));
  // While the variant's own entry is up to date, it is what loads, and it stays.
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/cars/red"), EncodeImage("png", 4, 4)).ok);
  ASSERT_TRUE(AssetsCache::WriteMeta("AssetBundles/cars/red", {2, "image/png", ""}));
  auto current = service->LoadTexture("cars", "red");
  ASSERT_TRUE(current->IsSuccessful()) << current->Error();
  EXPECT_EQ(current->Texture->width, 4);
  // With the current entry gone, the older one at "cars/red.png" is the only copy left.
  fs::remove(Persistent("AssetBundles/cars/red"));
  fs::remove(Persistent("AssetBundles/cars/red.meta"));

  // Finished without pumping and with width 3, so the older bytes were used. The data file becomes
  // "red" and not "red.png", because the recorded extension is empty and moves along unchanged.
  auto r = service->LoadTexture("cars", "red");
  ASSERT_TRUE(r->IsDone());
  ASSERT_TRUE(r->IsSuccessful()) << r->Error();
  EXPECT_EQ(r->Texture->width, 3);
  EXPECT_EQ(FilesIn("AssetBundles"), (std::vector<std::string>{"AssetBundles/cars/red", "AssetBundles/cars/red.meta"}));

  Configure({{"resources", json::array({{{"identifier", "legacy"},
                                         {"defaultVariant", {{"serverRelativePath", "old/legacy.bin"}}}}})}});
  // Written after the restart, so it is the request that moves the entry, not the start-up. No
  // server is configured at this point, and the download still succeeds within the call.
  writeOlder("AssetBundles/old/legacy.bin", "payload");
  int succeeded = 0;
  service->DownloadResource("legacy", std::nullopt, {}, [&](auto& f) {
    ++succeeded;
    EXPECT_TRUE(f->IsSuccessful());
  });
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(FilesIn("AssetBundles"), (std::vector<std::string>{"AssetBundles/legacy", "AssetBundles/legacy.meta"}));
  EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(ConfiguredResourcesTest, BundlesLoadOnceByName) {
  auto first = service->LoadBundle("city");
  ASSERT_TRUE(PumpUntil([&] { return first->IsDone(); }));
  ASSERT_TRUE(first->IsSuccessful()) << first->Error();
  EXPECT_EQ(first->Bundle->name, "city");
  EXPECT_EQ((*first->Bundle->assets)["tower"]["floors"], 9);
  EXPECT_EQ(AssetBundles::LoadedNames(), std::vector<std::string>{"city"});

  // Configured with its bundle name: the loaded one is handed out.
  auto again = service->LoadBundle("city");
  EXPECT_TRUE(again->IsDone());
  // The same bundle object is returned, not a second copy loaded from the cached file.
  EXPECT_EQ(again->Bundle, first->Bundle);

  // The same bundle through another file cannot be loaded twice.
  server.ServeFile("/copy.json", R"({"bundleName":"city"})", "application/json");
  // The download works, but the file declares the name "city", which is already loaded. Names
  // identify loaded bundles, so the load is refused whatever address the file came from.
  auto copy = service->LoadTemporaryBundle(server.Url("/copy.json"), 1);
  ASSERT_TRUE(PumpUntil([&] { return copy->IsDone(); }));
  EXPECT_FALSE(copy->IsSuccessful());
  EXPECT_EQ(copy->StatusCode(), Code::ResourceLoadFailed);
  EXPECT_EQ(copy->Error(), "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
}

}  // namespace

// The answer is trickled out so that the first transfer is still running when the second and third
// requests join it. Each caller gets its own success callback, but the server is asked once.
TEST_F(AssetsServiceTest, SimultaneousRequestsForOneAddressShareOneDownload) {
  server.ServeTrickle("/shared.mp4", 40, 2ms, "video/mp4");
  std::vector<int> outcomes;  // 1 success, 0 failure
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i)
    service->DownloadTemporaryResource(
        server.Url("/shared.mp4"), 1, {},
        [&](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          outcomes.push_back(1);
          paths.push_back(f->DownloadedFileLocation());
        },
        [&](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          outcomes.push_back(0);
          ADD_FAILURE() << "status " << f->StatusCode() << ": " << f->Error();
        });
  ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(outcomes, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(server.Hits("/shared.mp4"), 1);
  // The callers are given the same file, and it still exists after the last callback, so none of
  // them may treat it as its own to delete.
  EXPECT_EQ(paths[0], paths[2]);
  EXPECT_TRUE(fs::exists(paths[0]));
  // Two texture loads of one address share the download the same way.
  server.ServeFile("/pic.png", EncodeImage("png", 2, 3), "image/png");
  auto a = service->LoadTemporaryTexture(server.Url("/pic.png"), 1);
  auto b = service->LoadTemporaryTexture(server.Url("/pic.png"), 1);
  ASSERT_TRUE(PumpUntil([&] { return a->IsDone() && b->IsDone(); }));
  EXPECT_TRUE(a->IsSuccessful() && b->IsSuccessful()) << a->Error() << " / " << b->Error();
  EXPECT_EQ(server.Hits("/pic.png"), 1);
}

// The identifier itself ends in ".part", the suffix of unfinished transfers. The sweep therefore
// cannot go by suffix alone: "notes.part" is a configured entry with a meta, while
// "notes.part.part" is its leftover side file.
TEST_F(AssetsServiceTest, AResourceNamedLikeASideFileSurvivesTheStartUpSweep) {
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/notes.part"), "kept").ok);
  ASSERT_TRUE(AssetsCache::WriteMeta("AssetBundles/notes.part", {1, "application/octet-stream", ""}));
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("AssetBundles/notes.part.part"), "half").ok);
  json node = {
      {"serverConfig", {{"url", server.Url("")}}},
      {"resources", json::array({{{"identifier", "notes.part"}, {"defaultVariant", {{"requiredVersion", 1}}}}})}};
  // The first start has the leftover to remove; the second finds only the finished pair and has to
  // leave it untouched.
  for (int start = 0; start < 2; ++start) {
    Configure(node);
    EXPECT_TRUE(service->IsResourceUpToDate("notes.part")) << "start " << start;
    EXPECT_EQ(FilesIn("AssetBundles"),
              (std::vector<std::string>{"AssetBundles/notes.part", "AssetBundles/notes.part.meta"}));
  }
}
