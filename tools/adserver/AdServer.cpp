/*
 * Runs an HTTP or HTTPS server that hands out ad lists built from a JSON catalogue and counts what
 * clients do with them. The constructor loads and checks the catalogue; Start registers the
 * routes, binds the port and listens on its own thread. A queue request is recorded, then answered
 * according to the current mode, and in normal mode each requested unit gets the games that offer
 * it, with URLs leading back to the other routes. Handlers run on the library's threads and share
 * the counters and the mode under one mutex. Stop must end stalled handlers before it can join the
 * listening thread.
 */
#include "tools/adserver/AdServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace AdServer {

using nlohmann::json;

namespace {
struct Game {
  std::string id, name, type, media;
  std::vector<std::string> units;
  bool ownImpressionUrl = false;
};

std::vector<Game> ReadCatalogue(const std::filesystem::path& file, std::string& app) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the ad catalogue '" + file.string() + "'");
  // With exceptions off, a syntax error gives a discarded value, so the error thrown below can
  // name the file.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("'" + file.string() + "' is not a JSON object");
  app = doc.value("app", std::string());
  if (!doc.contains("games") || !doc["games"].is_array())
    throw std::runtime_error("'" + file.string() + "': 'games' must be a list");
  std::vector<Game> games;
  for (size_t i = 0; i < doc["games"].size(); ++i) {
    const json& g = doc["games"][i];
    // Entries are counted from zero: a fault in the second game is reported as games[1].
    auto where = "'" + file.string() + "', games[" + std::to_string(i) + "]";
    for (const char* field : {"id", "name", "media"})
      if (!g.contains(field) || !g[field].is_string() || g[field].get<std::string>().empty())
        throw std::runtime_error(where + ": '" + field + "' must be a non-empty string");
    if (!g.contains("units") || !g["units"].is_array()) throw std::runtime_error(where + ": 'units' must be a list");
    Game game{g["id"], g["name"], g.value("type", "game"), g["media"], {}, g.value("ownImpressionUrl", false)};
    for (auto& u : g["units"]) {
      if (!u.is_string()) throw std::runtime_error(where + ": 'units' must hold names");
      std::string unit = u;
      // Queue matches units by exact text, so a misspelt unit would never be offered. Refusing it
      // at load makes the mistake visible.
      if (unit != "banner" && unit != "video" && unit != "interstitial" && unit != "rewarded")
        throw std::runtime_error(where + ": unknown unit '" + unit + "'");
      game.units.push_back(unit);
    }
    games.push_back(std::move(game));
  }
  return games;
}

const char* ContentTypeOf(const std::string& file) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    // The length is compared first because the subtraction is unsigned and would wrap for a name
    // shorter than the extension. Case matters: "a.PNG" falls through to the generic type.
    return file.size() >= e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".mp4")) return "video/mp4";
  if (ends(".png")) return "image/png";
  if (ends(".html")) return "text/html";
  return "application/octet-stream";
}

bool SafeFileName(const std::string& name) {
  // The leading dot is refused separately because dots are allowed further on; this rules out
  // "..", which would name the parent folder.
  if (name.empty() || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}
}  // namespace

// Matching is exact and case-sensitive. Both the command line and the control route come through
// here, and each turns the exception into its own error report.
QueueMode ParseQueueMode(const std::string& text) {
  if (text == "normal") return QueueMode::Normal;
  if (text == "fail") return QueueMode::Fail;
  if (text == "stall") return QueueMode::Stall;
  if (text == "204") return QueueMode::NoContent;
  if (text == "400") return QueueMode::BadRequest;
  if (text == "garbage") return QueueMode::Garbage;
  throw std::invalid_argument("queue mode must be normal, fail, stall, 204, 400 or garbage, got '" + text + "'");
}

int Stats::TotalImpressions() const {
  int n = 0;
  for (auto& [k, v] : impressions) n += v;
  return n;
}
int Stats::TotalClicks() const {
  int n = 0;
  for (auto& [k, v] : clicks) n += v;
  return n;
}
// The recorded request bodies are left out; they can be read from the struct itself. On a live
// server the caller must hold the lock or work on a copy.
std::string Stats::ToJson() const {
  return json{{"queueRequests", queueRequests},
              {"eventRequests", eventRequests},
              {"impressions", impressions},
              {"clicks", clicks},
              {"mediaRequests", mediaRequests}}
      .dump();
}

// The mutex guards stats, mode and modeCount. The two atomics stay outside it because a stalled
// handler polls them without the lock. The options and games are filled by the constructor and not
// changed afterwards, so handlers read them without locking.
struct Server::Impl {
  Options options;
  std::string app;
  std::vector<Game> games;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  int port = 0;
  bool tls = false;
  mutable std::mutex mutex;
  Stats stats;
  QueueMode mode = QueueMode::Normal;
  // A negative count means the mode has no limit and stays until it is replaced.
  int modeCount = -1;
  std::atomic<bool> released{false};
  std::atomic<bool> stopping{false};

  // The URL holds the real port only after Start has bound it. The host is the one bound to, so
  // clients must be able to reach it under that name.
  std::string Base() const {
    return std::string(tls ? "https" : "http") + "://" + options.host + ":" + std::to_string(port) + "/";
  }

  QueueMode NextMode() {
    std::lock_guard lock(mutex);
    // The mode is copied before the countdown may reset it, so the last counted request still gets
    // it. With a count of 2, the first call leaves 1, the second reaches 0 and restores Normal but
    // still returns the old mode, and the third returns Normal.
    QueueMode m = mode;
    if (modeCount > 0 && --modeCount == 0) {
      mode = QueueMode::Normal;
      modeCount = -1;
    }
    return m;
  }

  // Without an impression URL of its own the game gets an empty string, and its impressions are
  // counted through the event route. The asset keys depend on the unit; interstitial and rewarded
  // share the last branch, a host page plus a clip.
  json Element(const Game& g, const std::string& unit) const {
    const std::string base = Base();
    json e{{"app_id", g.id},
           {"app_name", g.name},
           {"app_type", g.type},
           {"click_url", base + "click/" + g.id},
           {"impression_url", g.ownImpressionUrl ? base + "impression/" + g.id : std::string()}};
    if (unit == "banner")
      e["assets"] = {{"standard", base + "media/" + g.media + "_320x50.png"},
                     {"ipad", base + "media/" + g.media + "_728x90.png"}};
    else if (unit == "video")
      e["assets"] = {{"video", base + "media/" + g.media + ".mp4"}};
    else
      e["assets"] = {{"html", base + "media/fullscreen.html"}, {"video", base + "media/" + g.media + ".mp4"}};
    return e;
  }

  void Queue(const httplib::Request& req, httplib::Response& res) {
    {
      // This lock must be released before NextMode, which takes the same non-recursive mutex.
      // Recording comes first so that failed and stalled requests are counted too.
      std::lock_guard lock(mutex);
      ++stats.queueRequests;
      stats.queueBodies.push_back(req.body);
    }
    switch (NextMode()) {
      case QueueMode::Fail:
        res.status = 500;
        res.set_content("{\"error\":\"temporarily unavailable\"}", "application/json");
        return;
      case QueueMode::Stall:
        // Waits up to 6000 * 5 ms, about 30 s, without the lock, so other routes keep answering. A
        // release or a shutdown ends it early, and the answer is 503 in each case.
        for (int i = 0; i < 6000 && !released && !stopping; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.status = 503;
        return;
      case QueueMode::NoContent: res.status = 204; return;
      case QueueMode::BadRequest:
        res.status = 400;
        res.set_content("{\"error\":\"bad request (asked for)\"}", "application/json");
        return;
      // The status stays 200 and the type claims JSON, so a client discovers the problem only when
      // it parses the body.
      case QueueMode::Garbage: res.set_content("<html>not a queue{{", "application/json"); return;
      case QueueMode::Normal: break;
    }
    json body = json::parse(req.body, nullptr, false);
    std::string problem;
    if (body.is_discarded() || !body.is_object())
      problem = "the body is not a JSON object";
    else if (!body.contains("app_id") || !body["app_id"].is_string())
      problem = "'app_id' is missing";
    else if (!body.contains("idfa") || !body["idfa"].is_string())
      problem = "'idfa' is missing";
    else if (!body.contains("ad_units") || !body["ad_units"].is_array())
      problem = "'ad_units' is missing";
    if (!problem.empty()) {
      res.status = 400;
      res.set_content(json{{"error", problem}}.dump(), "application/json");
      return;
    }
    // Starts as an explicit object, because a default json value would be written as null when no
    // units are asked for.
    json units = json::object();
    for (auto& u : body["ad_units"]) {
      if (!u.is_string()) continue;
      std::string unit = u;
      // A unit that no game offers, including an unknown name, is answered with an empty list and
      // not with null.
      json list = json::array();
      for (const Game& g : games)
        if (std::find(g.units.begin(), g.units.end(), unit) != g.units.end()) list.push_back(Element(g, unit));
      units[unit] = list;
    }
    res.set_content(json{{"app", body["app_id"]}, {"ad_units", units}}.dump(), "application/json");
  }

  void Event(const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, false);
    std::lock_guard lock(mutex);
    // Counted and stored before the checks, so a rejected event still shows in eventRequests but
    // adds no impression.
    ++stats.eventRequests;
    stats.eventBodies.push_back(req.body);
    if (body.is_discarded() || !body.is_object() || body.value("event_type", "") != "display" ||
        !body.contains("promoted_app_id") || !body["promoted_app_id"].is_string()) {
      res.status = 400;
      res.set_content("{\"error\":\"not a display event\"}", "application/json");
      return;
    }
    ++stats.impressions[body["promoted_app_id"].get<std::string>()];
    res.set_content("{}", "application/json");
  }
};

Server::Server(Options options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
  // The path is read from the stored options, so they must be moved in first. A bad catalogue
  // throws here, before a port is opened.
  m_impl->games = ReadCatalogue(m_impl->options.dataDir / "ads.json", m_impl->app);
  m_impl->tls = !m_impl->options.certFile.empty() && !m_impl->options.keyFile.empty();
}

// Destroying a thread that is still joinable would terminate the program, so the server is stopped
// first.
Server::~Server() { Stop(); }

bool Server::Start() {
  Impl& d = *m_impl;
  if (d.tls)
    d.http = std::make_unique<httplib::SSLServer>(d.options.certFile.c_str(), d.options.keyFile.c_str());
  else
    d.http = std::make_unique<httplib::Server>();
  // False for TLS when the certificate or key cannot be loaded.
  if (!d.http->is_valid()) return false;
  auto& s = *d.http;
  // The handlers keep a reference to the Impl. It stays valid because the destructor joins the
  // listening thread before the Impl is freed.
  s.Post("/api/queue", [&d](const httplib::Request& req, httplib::Response& res) { d.Queue(req, res); });
  s.Post("/api/event", [&d](const httplib::Request& req, httplib::Response& res) { d.Event(req, res); });
  s.Get(R"(/impression/([A-Za-z0-9._-]+))", [&d](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(d.mutex);
    // Adds to the same map as the event route, so a game's total covers both ways of reporting.
    ++d.stats.impressions[req.matches[1]];
    res.set_content("ok", "text/plain");
  });
  s.Get(R"(/click/([A-Za-z0-9._-]+))", [&d](const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[1];
    {
      std::lock_guard lock(d.mutex);
      ++d.stats.clicks[id];
    }
    res.status = 302;
    // The route admits only letters, digits, dot, underscore and hyphen in the id, so it can go
    // into the URL without escaping.
    res.set_header("Location", "https://play.google.com/store/apps/details?id=" + id + "&referrer=utm_source%3Dnubra");
  });
  s.Get(R"(/media/([A-Za-z0-9._-]+))", [&d](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    std::ifstream in(d.options.dataDir / "media" / name, std::ios::binary);
    if (!SafeFileName(name) || !in) {
      res.status = 404;
      return;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    {
      // Reached only for files that were found, so a 404 is not counted. The lock covers the
      // counter alone and is not held while the file is read.
      std::lock_guard lock(d.mutex);
      ++d.stats.mediaRequests[name];
    }
    res.set_content(bytes.str(), ContentTypeOf(name));
  });
  s.Get("/banner.html", [&d](const httplib::Request&, httplib::Response& res) {
    std::ifstream in(d.options.dataDir / "media" / "banner.html");
    std::stringstream bytes;
    bytes << in.rdbuf();
    {
      std::lock_guard lock(d.mutex);
      ++d.stats.mediaRequests["banner.html"];
    }
    res.set_content(bytes.str(), "text/html");
  });
  s.Get("/stats", [&d](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(d.mutex);
    res.set_content(d.stats.ToJson(), "application/json");
  });
  s.Post("/control", [this](const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, false);
    try {
      if (body.is_discarded() || !body.is_object() || !body.contains("queueMode") || !body["queueMode"].is_string())
        throw std::invalid_argument("needs {\"queueMode\": ..., \"count\": N}");
      // Without a count the mode stays until changed. {"queueMode": "fail", "count": 2} makes the
      // next two queue requests answer 500, then normal service returns. A count of the wrong type
      // throws and ends in the 400 below.
      SetQueueMode(ParseQueueMode(body["queueMode"]), body.value("count", -1));
      res.set_content("{}", "application/json");
    } catch (const std::exception& e) {
      res.status = 400;
      res.set_content(json{{"error", e.what()}}.dump(), "application/json");
    }
  });
  // Binding happens on the calling thread, so a port in use is reported by the return value, and
  // the chosen port is known before any URL is built.
  d.port = d.options.port > 0 ? (s.bind_to_port(d.options.host, d.options.port) ? d.options.port : -1)
                              : s.bind_to_any_port(d.options.host);
  if (d.port <= 0) return false;
  d.stopping = false;
  // Start returns only after the accept loop is running, so a Stop that follows directly has a
  // loop to end.
  d.thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void Server::Stop() {
  Impl& d = *m_impl;
  // Set before the join, because a stalled handler would otherwise hold up the shutdown until its
  // wait runs out. The joinable check lets Stop be called again, as the destructor does after an
  // explicit call.
  d.stopping = true;
  if (d.thread.joinable()) {
    d.http->stop();
    d.thread.join();
  }
}

int Server::port() const { return m_impl->port; }
std::string Server::BaseUrl() const { return m_impl->Base(); }

void Server::SetQueueMode(QueueMode mode, int count) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->mode = mode;
  m_impl->modeCount = count;
  // Clears an earlier release, otherwise a new stall mode would end its requests at once.
  m_impl->released = false;
}

void Server::ReleaseStalls() { m_impl->released = true; }

Stats Server::stats() const {
  // Returns a copy made under the lock, so the caller can read it while requests keep arriving.
  std::lock_guard lock(m_impl->mutex);
  return m_impl->stats;
}

}  // namespace AdServer
