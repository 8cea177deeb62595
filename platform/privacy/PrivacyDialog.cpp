/*
 * Answers the dialog's Java calls from one shared state guarded by a mutex. Showing records the
 * texts and marks the dialog open; in frame-count mode it also posts a delayed close, otherwise
 * the dialog waits for Close. Install must run before the bridge can reach these handlers. The
 * closing message is sent after the lock is released, so whatever it triggers can call back into
 * this class.
 */
#include "platform/privacy/PrivacyDialog.h"

#include <mutex>
#include <stdexcept>

#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/ProcessServices.h"

namespace Platform {

namespace {
struct State {
  std::mutex mutex;
  PrivacyDialogSettings settings;
  bool open = false;
  bool pause = false;
  uint64_t generation = 0;  // which showing a delayed close belongs to
  BoundedRecord<PrivacyDialogShown> shown;
};
State& S() {
  static State s;
  // A function-local static, so the reset hook is registered once, on first use of the state.
  static const bool registered = ProcessServices::AddReset("PrivacyDialog", &PrivacyDialog::Reset);
  (void)registered;
  return s;
}

void SendClosed() { JavaBridge::SendMessage(PrivacyDialog::ReceiverObjectName, "NativePopupClosed", "accepted"); }
}  // namespace

PrivacyDialogSettings PrivacyDialogSettings::Parse(const std::string& text) {
  PrivacyDialogSettings s;
  if (text == "step") {
    s.close = Close::OnStep;
  } else if (text == "never") {
    s.close = Close::Never;
  } else if (text.rfind("frames:", 0) == 0) {
    size_t used = 0;
    // Stays -1 when stoi throws on text or overflow, so the range check below rejects those too.
    int n = -1;
    try {
      n = std::stoi(text.substr(7), &used);
    } catch (const std::exception&) {
    }
    // The second test refuses trailing characters: "frames:12x" parses 12 with used = 2, but 3
    // characters follow the colon.
    if (n < 1 || used != text.size() - 7)
      throw std::invalid_argument("expected frames:N with N >= 1, got '" + text + "'");
    s.close = Close::AfterFrames;
    s.frames = n;
  } else {
    throw std::invalid_argument("expected frames:N, step or never, got '" + text + "'");
  }
  return s;
}

void PrivacyDialog::Install() {
  JavaBridge::SetHandler(ClassName, "ConfigureTosAndPrivacyPolicyPopup", [](const JavaCall& call) {
    std::lock_guard lock(S().mutex);
    S().pause = call.Bool(0);
    return JavaValue{};
  });
  JavaBridge::SetHandler(ClassName, "ShowTosAndPrivacyPolicyPopup", [](const JavaCall& call) {
    PrivacyDialogSettings settings;
    uint64_t generation;
    {
      std::lock_guard lock(S().mutex);
      // The order must match the fields of PrivacyDialogShown; all are strings, so a swap would
      // still compile.
      S().shown.push_back({call.Text(0), call.Text(1), call.Text(2), call.Text(3), call.Text(4), call.Text(5),
                           call.Text(6), call.Text(7)});
      S().open = true;
      generation = ++S().generation;
      // Copied under the lock, so a later Configure affects only later showings.
      settings = S().settings;
    }
    if (settings.close == PrivacyDialogSettings::Close::AfterFrames) {
      // The user reads for a while, then accepts.
      JavaBridge::Post(
          [generation] {
            {
              std::lock_guard lock(S().mutex);
              // If showing 1 is closed early and showing 2 opens, the close posted for 1 finds
              // generation 2 and leaves it open.
              if (!S().open || S().generation != generation) return;
              S().open = false;
            }
            SendClosed();  // reaches the receiver at the following boundary
          },
          settings.frames);
    }
    return JavaValue{};
  });
}

void PrivacyDialog::Configure(PrivacyDialogSettings settings) {
  std::lock_guard lock(S().mutex);
  S().settings = settings;
}

PrivacyDialogSettings PrivacyDialog::settings() {
  std::lock_guard lock(S().mutex);
  return S().settings;
}

bool PrivacyDialog::IsOpen() {
  std::lock_guard lock(S().mutex);
  return S().open;
}

bool PrivacyDialog::Close() {
  {
    std::lock_guard lock(S().mutex);
    if (!S().open) return false;
    // Cleared under the same lock as the test, so a showing sends one message even if the delayed
    // close also runs.
    S().open = false;
  }
  SendClosed();
  return true;
}

bool PrivacyDialog::pauseGameWhenDisplayed() {
  std::lock_guard lock(S().mutex);
  return S().pause;
}

std::vector<PrivacyDialogShown> PrivacyDialog::shown() {
  std::lock_guard lock(S().mutex);
  return S().shown;
}

void PrivacyDialog::Reset() {
  std::lock_guard lock(S().mutex);
  S().shown.clear();
  S().open = false;
  S().pause = false;
  // Counts on instead of restarting at zero, since a new showing could otherwise get the number of
  // a close still pending.
  ++S().generation;
}

}  // namespace Platform
