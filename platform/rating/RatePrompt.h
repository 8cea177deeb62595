#pragma once
// Stand-in for the rating-prompt package: the game configures its thresholds, installs the
// alert adapter that draws the prompt in the game's own look, and asks it to show. It
// records every call in order (tests and the events file read them), and can be told to
// refuse showing, as the package does when its thresholds are not met.
#include <functional>
#include <string>
#include <vector>

namespace Platform {

struct RatePromptSettings {
  int minCustomEventCount = 0;
  float postponeCooldownHours = 0;
  float delayAfterInstallHours = 0;
  float delayAfterLaunchHours = 0;
};

// The package's alert adapter, in its slot order.
class IRateAlertAdapter {
 public:
  virtual ~IRateAlertAdapter() = default;
  virtual void SetOnDismiss(std::function<void()> onDismiss) = 0;
  virtual void Show() = 0;
  virtual void Dismiss() = 0;
  virtual void InvokeNegativeButton() = 0;
  virtual void InvokeNeutralButton() = 0;
  virtual void HandleEvent(const std::string& name) = 0;
};

struct RatePrompt {
  static void Initialize(const RatePromptSettings& settings);
  static RatePromptSettings settings();
  static void SetAlertAdapter(IRateAlertAdapter* adapter);
  static IRateAlertAdapter* alertAdapter();
  // Shows the prompt through the adapter; false when refused (told to, or the player
  // chose "never" before).
  static bool ShowPrompt();
  // The player's answers, told by the adapter's buttons. Rating opens the store page.
  static void Rate(const std::string& storeUrl);
  static void Never();
  static void Later();
  // Scripted refusal (the package's thresholds not met).
  static void SetRefuse(bool refuse);
  static std::vector<std::string> Calls();
  static void Reset();
};

}  // namespace Platform
