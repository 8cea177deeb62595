/*
 * Holds what a run needs to be played again: its options, the files they name, the save folder,
 * frame times, steps and named sections. While recording, the capture functions fill it at the
 * start, AddFrame and AddStep extend it as the run goes, and Write saves it as one JSON document.
 * For a replay, Parse checks the document first; ReplayArguments and RestoreSaveFolder then rely
 * on those checks when they unpack files to disk.
 */
#include "platform/host/Recording.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/io/AtomicFile.h"
#include "platform/io/Base64.h"
#include "platform/runtime/Console.h"

namespace Platform {

using nlohmann::json;

namespace {

// Options that say where this run keeps its own files or how long it lasts: a replay
// chooses its own.
const std::set<std::string>& LocalOptions() {
  static const std::set<std::string> names{"--record", "--events",  "--screenshot", "--save-dir", "--script",
                                           "--frames", "--seconds", "--headless",   "--realtime", "--help"};
  return names;
}

// Player data larger than this is not carried (a save folder holds kilobytes).
constexpr uintmax_t kMaxCarriedFile = 8u << 20;
// Both limits count raw bytes, before base64: 8 MiB for one file, 64 MiB for the save folder as a
// whole.
constexpr uintmax_t kMaxCarriedTotal = 64u << 20;
// What the game writes for people to read, not what it reads back.
bool Carried(const std::string& name) {
  // The ".replay" mark stays out because Host writes a fresh one after restoring.
  return name != "analytics.jsonl" && name != ".replay" && name.find(".tmp") == std::string::npos;
}

// A carried file's name stays inside the folder it goes to: relative, no step up.
bool InsideName(const std::string& name) {
  std::filesystem::path p(name);
  if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos) return false;
  // Subfolders pass, so "cache/a.bin" is accepted while "../a.bin" is not. The empty part catches
  // a trailing slash, as in "cache/".
  for (auto& part : p)
    if (part == ".." || part == "." || part.empty()) return false;
  return true;
}

}  // namespace

struct Recording::Data {
  json options = json::array();  // [{"name", "value"?, "file"?}]
  json files = json::object();   // carried settings files: name -> base64
  json save = json::object();    // player data: file name -> base64
  std::vector<float> frames;
  json steps = json::array();
  json sections = json::object();
};

// Defaulted after Data is defined, since the unique_ptr needs the complete type to destroy it.
Recording::Recording() : m(std::make_unique<Data>()) {}
Recording::~Recording() = default;
Recording::Recording(Recording&&) noexcept = default;
Recording& Recording::operator=(Recording&&) noexcept = default;

void Recording::CaptureCommandLine(const std::vector<OptionRegistry::Given>& given) {
  for (auto& g : given) {
    if (LocalOptions().contains(g.name)) continue;
    json o = {{"name", g.name}};
    if (g.value) {
      o["value"] = *g.value;
      std::error_code ec;
      std::filesystem::path p(*g.value);
      // Any value that names an existing regular file is carried, whatever the option. If the size
      // cannot be read, file_size returns the largest value, so the file stays out.
      if (std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) <= kMaxCarriedFile) {
        if (auto bytes = ReadWholeFile(p)) {
          // The running number keeps equal file names apart: a/x.json and b/x.json become
          // "0-x.json" and "1-x.json".
          std::string key = std::to_string(m->files.size()) + "-" + p.filename().string();
          m->files[key] = Base64Encode(*bytes);
          o["file"] = key;
        }
      }
    }
    m->options.push_back(std::move(o));
  }
}

void Recording::SetOption(const std::string& name, const std::string& value) {
  for (auto& o : m->options)
    if (o["name"] == name) {
      // The whole entry is replaced, which drops a "file" key; otherwise the replay would use the
      // carried file instead of this value.
      o = {{"name", name}, {"value", value}};
      return;
    }
  m->options.push_back({{"name", name}, {"value", value}});
}

bool Recording::HasOption(const std::string& name) const {
  return std::any_of(m->options.begin(), m->options.end(), [&](const json& o) { return o["name"] == name; });
}

void Recording::CaptureSaveFolder(const std::filesystem::path& folder) {
  // Caches too (navigation tiles, downloaded media): whether a file is there decides what
  // the run bakes or downloads.
  std::error_code ec;
  uintmax_t total = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || !Carried(name)) continue;
    uintmax_t size = it->file_size(ec);
    // A file that does not fit is skipped and the walk goes on: with 60 MiB taken, a 5 MiB file is
    // left out but a later 3 MiB one still fits.
    if (size > kMaxCarriedFile || total + size > kMaxCarriedTotal) {
      Console::Warning("recording: '" + it->path().string() + "' is too large to travel with the recording");
      continue;
    }
    if (auto bytes = ReadWholeFile(it->path())) {
      m->save[std::filesystem::relative(it->path(), folder).generic_string()] = Base64Encode(*bytes);
      total += size;
    }
  }
}

void Recording::AddFrame(float delta) { m->frames.push_back(delta); }

void Recording::AddStep(const json& step, int64_t frame) {
  json s = step;
  // Replaces any "frame" the step came with. Calls must come in frame order, because Parse rejects
  // a step that goes back.
  s["frame"] = frame;
  m->steps.push_back(std::move(s));
}

void Recording::SetSection(const std::string& name, const json& value) { m->sections[name] = value; }

bool Recording::Write(const std::filesystem::path& file) const {
  json doc = {{"recording", 1},  {"options", m->options}, {"files", m->files},
              {"save", m->save}, {"frames", m->frames},   {"steps", m->steps}};
  // Sections sit beside the recording's own keys and are written last, so a section must not share
  // a name with one of those, or it would replace it.
  for (auto& [name, value] : m->sections.items()) doc[name] = value;
  auto result = WriteFileAtomically(file, doc.dump());
  if (!result.ok) Console::Error("recording '" + file.string() + "' cannot be written: " + result.message);
  return result.ok;
}

// Looks only for the key, so a recording of an unknown version still reaches Parse and is refused
// there with a clear message.
bool Recording::IsRecording(const json& doc) { return doc.is_object() && doc.contains("recording"); }

Recording Recording::Parse(const json& doc, const std::string& origin) {
  auto bad = [&](const std::string& what) { return std::invalid_argument("recording '" + origin + "': " + what); };
  if (!IsRecording(doc)) throw bad("expected an object with \"recording\"");
  if (!doc["recording"].is_number_integer() || doc["recording"].get<int>() != 1)
    throw bad("unknown version " + doc["recording"].dump() + " (expected 1)");
  Recording r;
  const json& frames = doc.value("frames", json::array());
  if (!frames.is_array()) throw bad("'frames' must be an array of frame times");
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].is_number() || !std::isfinite(frames[i].get<double>()) || frames[i].get<double>() < 0)
      throw bad("frame " + std::to_string(i) + ": expected a frame time in seconds >= 0");
    r.m->frames.push_back(frames[i].get<float>());
  }
  const json& options = doc.value("options", json::array());
  if (!options.is_array()) throw bad("'options' must be an array");
  for (auto& o : options)
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string() ||
        (o.contains("value") && !o["value"].is_string()) || (o.contains("file") && !o["file"].is_string()))
      throw bad("option " + o.dump() + ": expected {\"name\", \"value\"?, \"file\"?} with texts");
  r.m->options = options;
  for (const char* key : {"files", "save"}) {
    const json& part = doc.value(key, json::object());
    if (!part.is_object()) throw bad(std::string("'") + key + "' must be an object of file contents");
    // Decoding here is a trial whose result is dropped: ReplayArguments and RestoreSaveFolder
    // dereference the decoded value without checking it.
    for (auto& [name, v] : part.items())
      if (!InsideName(name) || !v.is_string() || !Base64Decode(v.get<std::string>()))
        throw bad(std::string("'") + key + "' entry '" + name + "': expected a plain file name and base64 content");
    (key == std::string("files") ? r.m->files : r.m->save) = part;
  }
  for (auto& o : r.m->options)
    if (o.contains("file") && !r.m->files.contains(o["file"].get<std::string>()))
      throw bad("option '" + o["name"].get<std::string>() + "' names a file the recording does not carry");
  const json& steps = doc.value("steps", json::array());
  if (!steps.is_array()) throw bad("'steps' must be an array");
  int64_t last = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    // Steps may share a frame but not go back. A frame equal to the number of frames is allowed:
    // with 3 frames (0 to 2), a step at 3 runs after the last one.
    if (!s.is_object() || !s.contains("frame") || !s["frame"].is_number_integer() || s["frame"].get<int64_t>() < last ||
        s["frame"].get<int64_t>() > int64_t(r.m->frames.size()) || !s.contains("do") || !s["do"].is_string())
      throw bad("step " + std::to_string(i) + ": expected {\"frame\", \"do\"} with frames in order, at most " +
                std::to_string(r.m->frames.size()));
    last = s["frame"].get<int64_t>();
  }
  r.m->steps = steps;
  for (auto& [name, value] : doc.items())
    if (name != "recording" && name != "options" && name != "files" && name != "save" && name != "frames" &&
        name != "steps")
      r.m->sections[name] = value;
  return r;
}

// Rebuilds a command line without the program name, which Host puts in front. A flag yields one
// word, an option with a value two. A carried file is unpacked into the folder, and its new path
// takes the place of the recorded value.
std::vector<std::string> Recording::ReplayArguments(const std::filesystem::path& folder) const {
  std::vector<std::string> args;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (auto& o : m->options) {
    args.push_back(o["name"].get<std::string>());
    if (o.contains("file")) {
      std::string key = o["file"].get<std::string>();
      std::filesystem::path p = folder / key;
      WriteFileAtomically(p, *Base64Decode(m->files[key].get<std::string>()));
      args.push_back(p.string());
    } else if (o.contains("value")) {
      args.push_back(o["value"].get<std::string>());
    }
  }
  return args;
}

void Recording::RestoreSaveFolder(const std::filesystem::path& folder) const {
  std::error_code ec;
  // Deletes whatever the folder holds, so leftover files cannot affect the replay. The caller must
  // first make sure the folder may go, as Host::PrepareReplay does by asking for an empty or
  // marked one.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  for (auto& [name, v] : m->save.items()) {
    std::filesystem::path p = folder / name;
    std::filesystem::create_directories(p.parent_path(), ec);
    WriteFileAtomically(p, *Base64Decode(v.get<std::string>()));
  }
}

const std::vector<float>& Recording::frames() const { return m->frames; }
const json& Recording::steps() const { return m->steps; }
// The pointer refers into this recording's own data, so it must not outlive the recording; null
// means there is no such section.
const json* Recording::Section(const std::string& name) const {
  return m->sections.contains(name) ? &m->sections[name] : nullptr;
}

}  // namespace Platform
