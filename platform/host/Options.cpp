/*
 * Turns a command line into handler calls in two stages: Split matches the words against the
 * registered options without running anything, and Apply then runs the handlers in the given
 * order. Keeping the stages apart lets a caller apply a list again, as Host does to make the
 * command line win over a recording's options. Options must be added before Split, since an
 * unknown name throws.
 */
#include "platform/host/Options.h"

#include <stdexcept>

namespace Platform {

void OptionRegistry::Add(std::string name, std::string valueName, std::string help, Handler handler) {
  m_options.push_back({std::move(name), std::move(valueName), std::move(help), std::move(handler), false});
}

void OptionRegistry::AddFlag(std::string name, std::string help, std::function<void()> handler) {
  m_options.push_back(
      {std::move(name), "", std::move(help), [h = std::move(handler)](const std::string&) { h(); }, true});
}

std::vector<OptionRegistry::Given> OptionRegistry::Split(int argc, const char* const* argv) const {
  std::vector<Given> given;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInlineValue = false;
    // Only the first '=' splits: "--scene=a=b" gives "--scene" and "a=b".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    const Option* match = Find(arg);
    if (!match) throw std::invalid_argument("unknown option '" + arg + "' (see --help)");
    if (match->flag) {
      if (hasInlineValue) throw std::invalid_argument("option '" + arg + "' takes no value");
      given.push_back({arg, std::nullopt});
      continue;
    }
    if (!hasInlineValue) {
      if (i + 1 >= argc) throw std::invalid_argument("option '" + arg + "' needs a value: " + match->valueName);
      // The next word is taken as it is, even when it begins with "--".
      value = argv[++i];
    }
    given.push_back({arg, value});
  }
  return given;
}

const OptionRegistry::Option* OptionRegistry::Find(const std::string& name) const {
  // The search runs to the end, so the last option added under a name wins.
  const Option* match = nullptr;
  for (auto& o : m_options)
    if (o.name == name) match = &o;
  return match;
}

void OptionRegistry::Apply(const std::vector<Given>& given) const {
  for (auto& g : given) {
    const Option* match = Find(g.name);
    if (!match) throw std::invalid_argument("unknown option '" + g.name + "' (see --help)");
    // True when a flag has a value or a valued option has none. Split does not produce this, but a
    // list built by hand can.
    if (match->flag != !g.value)
      throw std::invalid_argument("option '" + g.name + (match->flag ? "' takes no value" : "' needs a value"));
    try {
      match->handler(g.value.value_or(""));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("option '" + g.name + "': " + e.what());
    } catch (const std::out_of_range&) {
      throw std::invalid_argument("option '" + g.name + "': value '" + g.value.value_or("") + "' is out of range");
    }
  }
}

void OptionRegistry::Parse(int argc, const char* const* argv) const { Apply(Split(argc, argv)); }

std::string OptionRegistry::Usage() const {
  std::string text = "usage: nubra [options]\n";
  for (auto& o : m_options) {
    std::string head = "  " + o.name + (o.flag ? "" : " " + o.valueName);
    // Short heads are padded to 28 characters so the help texts line up; longer ones push theirs
    // to the right.
    if (head.size() < 28) head.resize(28, ' ');
    text += head + " " + o.help + "\n";
  }
  return text;
}

}  // namespace Platform
