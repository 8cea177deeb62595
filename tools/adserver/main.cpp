// The local ad server: `nubra-adserver [--data DIR] [--port N] [--cert FILE --key FILE]
// [--queue-mode MODE] [--port-file FILE]`. Prints its base URL and serves until stopped.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "tools/adserver/AdServer.h"

namespace {
// A signal handler may portably write little more than this type, so it just sets the flag, and
// the loop in main does the actual shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

// Exit codes: 2 for a bad command line, 1 when the server cannot be set up or started, 0 after a
// normal stop.
int main(int argc, char** argv) {
  AdServer::Options options;
  options.dataDir = NUBRA_SOURCE_DIR "/data/adserver";
  std::string mode = "normal", portFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      // Advances the loop's own index, so the value is not read as an option: for "--port 8080"
      // the loop goes on after 8080.
      return argv[++i];
    };
    if (a == "--data")
      options.dataDir = value();
    else if (a == "--port")
      options.port = std::atoi(value().c_str());
    else if (a == "--host")
      options.host = value();
    else if (a == "--cert")
      options.certFile = value();
    else if (a == "--key")
      options.keyFile = value();
    else if (a == "--queue-mode")
      mode = value();
    else if (a == "--port-file")
      portFile = value();
    else {
      std::cerr << "usage: nubra-adserver [--data DIR] [--host H] [--port N] [--cert FILE --key FILE] "
                   "[--queue-mode normal|fail|stall|204|400|garbage] [--port-file FILE]\n";
      return 2;
    }
  }
  try {
    AdServer::Server server(options);
    // Set before Start so that the very first request meets the chosen mode.
    server.SetQueueMode(AdServer::ParseQueueMode(mode));
    if (!server.Start()) {
      std::cerr << "nubra-adserver: cannot listen on " << options.host << ":" << options.port << "\n";
      return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The flush matters when the output is a pipe: a waiting process gets the URL at once.
    std::cout << server.BaseUrl() << std::endl;
    // Written after Start, so with port 0 it holds the port actually bound.
    if (!portFile.empty()) std::ofstream(portFile) << server.port() << "\n";
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stopping first joins the listening thread, so the printed counts are final.
    server.Stop();
    std::cerr << "nubra-adserver: " << server.stats().ToJson() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "nubra-adserver: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
