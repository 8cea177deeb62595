/*
 * The clock has two modes: unset, it returns the system time plus an offset; set, it returns a
 * base plus the real time the current world has counted since. One process-wide state behind S()
 * serves both. The host registration feeds it from a command-line option and a scenario step,
 * whose texts go through Parse(), and reports it through Format(). A boot handler pins the start
 * time of recorded runs.
 */
#include "platform/clock/UtcClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
struct State {
  bool set = false;
  double base = 0.0;       // UTC seconds at the moment of setting
  double realAtSet = 0.0;  // world real time at that moment
  double offset = 0.0;     // Advance() on the system clock
};
State& S() {
  static State s;
  // A static initialiser runs once, so the reset hook is added on the first call of S() and not
  // again.
  static const bool registered = ProcessServices::AddReset("UtcClock", &UtcClock::Reset);
  (void)registered;
  return s;
}
double WorldRealtime() {
  World* w = World::CurrentOrNull();
  // Without a world real time counts as 0, so a clock set before the world exists stands still and
  // then counts from that world's startup.
  return w ? w->clock().realtimeSinceStartup : 0.0;
}
double SystemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double UtcClock::Now() {
  State& s = S();
  if (!s.set) return SystemNow() + s.offset;
  return s.base + (WorldRealtime() - s.realAtSet);
}

uint32_t UtcClock::NowSeconds() {
  double n = std::floor(Now());
  // Casting a double outside the range of uint32_t is undefined, so both ends saturate instead.
  if (n <= 0) return 0;
  if (n >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(n);
}

void UtcClock::Set(double seconds) {
  State& s = S();
  s.set = true;
  s.base = seconds;
  s.realAtSet = WorldRealtime();
}

void UtcClock::Advance(double seconds) {
  State& s = S();
  // Now() reads either base or offset, depending on the mode, so the change has to go to the one
  // in use.
  if (s.set)
    s.base += seconds;
  else
    s.offset += seconds;
}

// A fresh State also drops any offset from Advance(), not just the set time.
void UtcClock::Reset() { S() = State{}; }
bool UtcClock::isSet() { return S().set; }

std::optional<double> UtcClock::Parse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    // stod stops at the first character it can't use: "2026-12-31" yields 2026 with used = 4,
    // fails this test and goes on to the date form. The finite check keeps out "inf" and "nan".
    if (used == text.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  int y, mo, d, h = 0, mi = 0, sec = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail);
  // n counts the fields read: 3 is a date at midnight, 6 a full time, 7 a full time plus one
  // character that must be Z. With 4 or 5 the time is cut short.
  if (n < 3 || (n == 7 && tail != 'Z') || (n > 3 && n < 6)) return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses days such as 30 February. Second 60 is admitted for leap seconds and equals
  // second 0 of the next minute.
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 60 || h < 0 || mi < 0 || sec < 0) return std::nullopt;
  auto days = sys_days(ymd).time_since_epoch().count();
  // 1970-01-02T01:00:00Z is day 1, so 86400 + 3600 = 90000.
  return static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + sec;
}

std::string UtcClock::Format(double seconds) {
  using namespace std::chrono;
  // Rounding down rather than towards zero keeps times before 1970 in order: -0.5 becomes -1,
  // printed as 1969-12-31T23:59:59Z.
  auto whole = static_cast<int64_t>(std::floor(seconds));
  sys_seconds t{std::chrono::seconds{whole}};
  auto dp = floor<days>(t);
  year_month_day ymd{dp};
  hh_mm_ss hms{t - dp};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

void RegisterUtcClockModule(Host& host) {
  host.options().Add("--utc", "TIME", "start the UTC clock at TIME (2026-12-31T23:59:00Z or seconds since 1970)",
                     [](const std::string& v) {
                       auto t = UtcClock::Parse(v);
                       if (!t)
                         throw std::invalid_argument("expected a UTC time like 2026-12-31T23:59:00Z, got '" + v + "'");
                       UtcClock::Set(*t);
                     });
  host.scenario().Register(
      "set_utc", "set the UTC clock: {\"time\": \"2026-12-31T23:59:00Z\"} or {\"advance\": seconds}",
      [](const nlohmann::json& step) {
        // "time" wins when both keys are present. A value that is neither number nor text leaves v
        // empty and throws.
        if (step.contains("time")) {
          const auto& t = step["time"];
          std::optional<double> v;
          if (t.is_number()) v = t.get<double>();
          if (t.is_string()) v = UtcClock::Parse(t.get<std::string>());
          if (!v) throw std::invalid_argument("'time' must be a UTC time like 2026-12-31T23:59:00Z or seconds");
          UtcClock::Set(*v);
        } else if (step.contains("advance") && step["advance"].is_number()) {
          UtcClock::Advance(step["advance"].get<double>());
        } else {
          throw std::invalid_argument("needs 'time' (UTC text or seconds) or a number 'advance'");
        }
        EventsFile::Write("utc_clock", {{"utc", UtcClock::Format(UtcClock::Now())}});
      });
  host.AddSnapshot("utc", [] { return UtcClock::Format(UtcClock::Now()); });
  // A recorded run reads the wall clock once: from there it counts with the run's own time,
  // so its replay sees the same dates.
  host.onBoot.Subscribe([&host] {
    Recording* recording = host.recording();
    // A clock that is already set, for instance by --utc, keeps its time.
    if (!recording || UtcClock::isSet()) return;
    // The option stores whole seconds, so the clock must start on one as well: from 1000.7 both
    // get 1000, and Parse() reads that back as a plain number.
    double now = std::floor(UtcClock::Now());
    UtcClock::Set(now);
    recording->SetOption("--utc", std::to_string(static_cast<int64_t>(now)));
  });
}

}  // namespace Platform
