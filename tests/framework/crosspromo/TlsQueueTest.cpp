// The ad server over HTTPS: trusted through a generated authority given as the client's
// CA file; a self-signed server, or one without that file, is never talked to.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "CrossPromoFixture.h"
#include "platform/http/HttpClient.h"
#include "platform/runtime/Console.h"

namespace CrossPromoTests {
namespace {

namespace fs = std::filesystem;

// Owns a fresh key and an empty certificate and frees both at the end of its scope, so it is
// handed on by reference.
struct KeyAndCert {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ~KeyAndCert() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

// X509_add_ext stores a copy, so the extension made here must be freed; -1 appends it after the
// existing ones.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `name`, signed by `issuer` (itself when none).
void MakeCert(KeyAndCert& made, const char* name, KeyAndCert* issuer, bool authority, long serial) {
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(made.cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(made.cert), serial);
  // Valid from a minute ago, so a small clock difference does not make it "not yet valid", and for
  // one hour.
  X509_gmtime_adj(X509_getm_notBefore(made.cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(made.cert), 3600);
  X509_set_pubkey(made.cert, made.key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(made.cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509* issuerCert = issuer ? issuer->cert : made.cert;
  // Without an issuer this reads the certificate's own subject, so the subject must be set before.
  // A given issuer must already be complete.
  X509_set_issuer_name(made.cert, X509_get_subject_name(issuerCert));
  if (authority) {
    AddExtension(made.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(made.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // The client connects to an address, which is matched against an IP entry among the
    // alternative names; the common name would not do.
    AddExtension(made.cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1");
  }
  // Signing comes last because the signature covers all the fields above; a later change would
  // invalidate it.
  ASSERT_GT(X509_sign(made.cert, issuer ? issuer->key : made.key, EVP_sha256()), 0);
}

// An empty `keyFile` writes the certificate alone, enough for an authority whose key stays in
// memory. The private key is written without a passphrase, so the server can load it unattended.
void WritePem(const fs::path& certFile, const fs::path& keyFile, const KeyAndCert& k) {
  FILE* c = std::fopen(certFile.c_str(), "w");
  ASSERT_TRUE(c);
  PEM_write_X509(c, k.cert);
  std::fclose(c);
  if (keyFile.empty()) return;
  FILE* f = std::fopen(keyFile.c_str(), "w");
  ASSERT_TRUE(f);
  PEM_write_PrivateKey(f, k.key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

class TlsQueueTest : public Fixture {
 protected:
  // Replaces the plain server with an HTTPS one using these files.
  void ServeTls(const fs::path& cert, const fs::path& key) {
    // The new server has another base URL, so this must come before Start, which copies the URL
    // into the configuration.
    server->Stop();
    server =
        std::make_unique<AdServer::Server>(AdServer::Options{.dataDir = DemoData(), .certFile = cert, .keyFile = key});
    ASSERT_TRUE(server->Start());
    ASSERT_EQ(server->BaseUrl().rfind("https://", 0), 0u);
  }
};

TEST_F(TlsQueueTest, AuthorityFromTheCaFileIsTrusted) {
  KeyAndCert ca, leaf;
  MakeCert(ca, "Nubra Test Authority", nullptr, true, 1);
  MakeCert(leaf, "127.0.0.1", &ca, false, 2);
  WritePem(dir / "ca.pem", {}, ca);
  WritePem(dir / "server.pem", dir / "server.key", leaf);
  ServeTls(dir / "server.pem", dir / "server.key");
  Platform::HttpClient::SetCaFile(dir / "ca.pem");
  Start(ConsentStatus::Denied);
  // The controller becomes available once the queue has arrived; Settle then waits for the media,
  // without which the ad itself could not be shown.
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Interstitial).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(service()->IsAdAvailable(AdUnit::Interstitial)) << "media come over TLS too";
  EXPECT_EQ(stats().queueRequests, 1);
}

TEST_F(TlsQueueTest, UnverifiablePeersAreRefused) {
  // The self-signed certificate has the right address and valid dates, so missing trust is the
  // only reason left to refuse it.
  KeyAndCert self, otherCa;
  MakeCert(self, "127.0.0.1", nullptr, false, 3);
  MakeCert(otherCa, "Some Other Authority", nullptr, true, 4);
  WritePem(dir / "self.pem", dir / "self.key", self);
  WritePem(dir / "other-ca.pem", {}, otherCa);
  ServeTls(dir / "self.pem", dir / "self.key");
  // First no CA file at all, then one whose authority did not sign the server's certificate.
  for (const fs::path& caFile : {fs::path(), dir / "other-ca.pem"}) {
    SCOPED_TRACE(caFile.string());
    Platform::HttpClient::SetCaFile(caFile);
    // Start runs twice in this test, so the host is emptied each time, and the log is cleared so
    // that the count of 3 covers one round only.
    Core::Reset();
    Platform::Console::ClearHistory();
    Start(ConsentStatus::Denied);
    ASSERT_TRUE(FramesUntil([&] { return Logged("[lumo] Could not fetch queue data after 3 failed attempts."); }, 40));
    // Code 0 stands for no HTTP answer: the handshake fails before a request is sent, once for
    // each of the three attempts.
    EXPECT_EQ(LogCount("Http return code: 0."), 3u);
    EXPECT_FALSE(service()->GetAdUnitController(AdUnit::Interstitial).IsAvailable());
  }
  // The same server serves both rounds, so this zero covers all six attempts.
  EXPECT_EQ(stats().queueRequests, 0) << "no request ever reached the handler";
}

}  // namespace
}  // namespace CrossPromoTests
