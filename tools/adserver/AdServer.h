#pragma once
// A small local cross-promotion ad server for desktop runs and tests. It answers the
// game's "api/queue" with the invented games of a catalogue (data/adserver/ads.json),
// serves their host pages, banners and clips from the catalogue's media folder, counts
// impressions ("api/event" and the ads' own impression URLs) and clicks (answered with a
// store redirect), and can be told to fail, stall, or answer 204, 400 or garbage.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AdServer {

enum class QueueMode { Normal, Fail, Stall, NoContent, BadRequest, Garbage };
// "normal", "fail", "stall", "204", "400", "garbage"; throws std::invalid_argument.
QueueMode ParseQueueMode(const std::string& text);

struct Options {
  std::filesystem::path dataDir;  // holds ads.json and media/
  std::string host = "127.0.0.1";
  int port = 0;  // 0: a free port
  // Both set: HTTPS with this certificate chain and key (PEM).
  std::filesystem::path certFile, keyFile;
};

struct Stats {
  int queueRequests = 0;
  int eventRequests = 0;
  std::map<std::string, int> impressions;    // by promoted app, own URLs and events together
  std::map<std::string, int> clicks;         // by promoted app
  std::map<std::string, int> mediaRequests;  // by file name
  std::vector<std::string> queueBodies, eventBodies;
  int TotalImpressions() const;
  int TotalClicks() const;
  std::string ToJson() const;
};

class Server {
 public:
  // Reads the catalogue; throws std::runtime_error naming the file and what is wrong.
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on a thread of its own; false when the port cannot be bound.
  bool Start();
  void Stop();
  int port() const;
  // "http://127.0.0.1:PORT/" (https with a certificate).
  std::string BaseUrl() const;

  // The next `count` queue requests (every one when negative) answer with `mode`.
  void SetQueueMode(QueueMode mode, int count = -1);
  // Lets stalled queue requests end (with a 503).
  void ReleaseStalls();
  Stats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace AdServer
