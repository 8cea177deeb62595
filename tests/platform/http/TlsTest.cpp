// A peer whose certificate cannot be verified is never talked to.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/http/HttpClient.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const fs::path& certPath, const fs::path& keyPath) {
  // A failed ASSERT here leaves only this helper, not the test; the test notices missing or
  // unusable files when it asks whether the server is valid.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from now for 3600 seconds, so an expired date is not what makes the client refuse it.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // The issuer equals the subject and the certificate is signed with its own key, which makes it
  // self-signed: no authority vouches for it.
  X509_set_issuer_name(cert, name);
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  FILE* c = std::fopen(certPath.c_str(), "w");
  FILE* k = std::fopen(keyPath.c_str(), "w");
  ASSERT_TRUE(c && k);
  PEM_write_X509(c, cert);
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  // Closing flushes the PEM text to disk, which must happen before the server loads the files.
  std::fclose(c);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST(HttpTlsTest, SelfSignedPeerIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("nubra_tls_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  WriteSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  // The port is already bound, so the probe can connect even before this thread accepts.
  std::thread serving([&] { server.listen_after_bind(); });

  // The server itself answers when verification is waived by a client that chooses to.
  httplib::SSLClient probe("127.0.0.1", port);
  probe.enable_server_certificate_verification(false);
  auto answer = probe.Get("/");
  // An answer here proves that the server, its certificate and its port work, so the client's
  // failure below can only come from verification.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "secret");

  Platform::HttpClient client;
  std::mutex mutex;
  std::condition_variable cv;
  std::optional<Platform::HttpResult> result;
  client.Start({.url = "https://127.0.0.1:" + std::to_string(port) + "/"}, nullptr, [&](Platform::HttpResult r) {
    std::lock_guard lock(mutex);
    result = std::move(r);
    cv.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return result.has_value(); }));
  }
  // The handshake fails before any request is sent, so this is a connection error with status 0
  // and no body.
  EXPECT_EQ(result->error, Platform::HttpError::Connection) << result->message;
  EXPECT_TRUE(result->body.empty());
  EXPECT_EQ(result->status, 0);

  client.Shutdown();
  // The accept loop is known to be running, since the probe was answered, so stop() takes effect
  // and the join returns.
  server.stop();
  serving.join();
  fs::remove_all(dir);
}

}  // namespace
