#pragma once
// A real HTTP server on a free loopback port for tests that speak HTTP. Handlers are the
// test's own; a few canned behaviours (stall after the headers, slow trickle) are built in
// and always end when the server stops, so no test hangs on a stuck handler.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace NubraTest {

class LocalServer {
 public:
  LocalServer() {
    m_server.set_keep_alive_max_count(1);
    m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(m_mutex);
      ++m_hits[req.path];
      ++m_total;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() is ignored until the accept loop runs: wait for it, or Stop() could hang.
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() { Stop(); }

  void Stop() {
    m_released = true;
    if (m_thread.joinable()) {
      m_server.stop();
      m_thread.join();
    }
  }

  httplib::Server& server() { return m_server; }
  int port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  int Hits(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_hits[path];
  }
  int TotalHits() {
    std::lock_guard lock(m_mutex);
    return m_total;
  }

  // Serves `body` with `contentType` and status 200.
  void ServeFile(const std::string& path, std::string body, std::string contentType) {
    m_server.Get(path,
                 [body = std::move(body), contentType = std::move(contentType)](
                     const httplib::Request&, httplib::Response& res) { res.set_content(body, contentType.c_str()); });
  }

  void ServeStatus(const std::string& path, int status) {
    m_server.Get(path, [status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content("status " + std::to_string(status), "text/plain");
    });
  }

  // Sends the headers and `prefix`, then nothing until Release() or the server stops.
  void ServeStall(const std::string& path, std::string prefix = {}) {
    m_server.Get(path, [this, prefix = std::move(prefix)](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [this, prefix](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0 && !prefix.empty())
                                           return sink.write(prefix.data(), prefix.size());
                                         while (!m_released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         sink.done();
                                         return true;
                                       });
    });
  }

  // Sends `count` bytes one at a time with `gap` between them (a slow but living peer).
  void ServeTrickle(const std::string& path, size_t count, std::chrono::milliseconds gap,
                    std::string contentType = "application/octet-stream") {
    m_server.Get(path, [this, count, gap, contentType](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(count, contentType.c_str(),
                               [this, count, gap](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (m_released || offset >= count) return false;
                                 std::this_thread::sleep_for(gap);
                                 char c = static_cast<char>('a' + offset % 26);
                                 return sink.write(&c, 1);
                               });
    });
  }

  // Lets stalled handlers finish.
  void Release() { m_released = true; }

 private:
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
  std::atomic<bool> m_released{false};
  std::mutex m_mutex;
  std::map<std::string, int> m_hits;
  int m_total = 0;
};

// A loopback port on which nothing listens (bound once, then closed).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace NubraTest
