#pragma once
// Stand-in for the Android Java bridge. Game and framework code call Java classes by
// name (static calls, object creation, instance calls); every call is recorded, and what
// a call returns is scripted per class and method (tests, or the stand-ins of outside
// SDKs installing their handlers). The native side talks back by messages to named scene
// objects and by callbacks; both are queued from any thread and delivered on the main
// thread at a frame boundary (DeliverPending, run after every frame step).
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

class World;

struct JavaObject {
  int64_t id = 0;
  std::string className;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaObject&) const = default;
};

using JavaValue = std::variant<std::monostate, bool, int64_t, double, std::string, JavaObject>;

struct JavaCall {
  std::string className;
  std::string method;  // "<init>" for object creation
  std::vector<JavaValue> args;
  int64_t instance = 0;  // 0 for static calls
  bool isStatic() const { return instance == 0; }
  // Argument i as text/bool ("" / false when absent or of another kind).
  std::string Text(size_t i) const;
  bool Bool(size_t i) const;
};

// A component of a scene object that receives native messages sent to its object's name.
class NativeMessageReceiver {
 public:
  virtual ~NativeMessageReceiver() = default;
  virtual void OnNativeMessage(const std::string& method, const std::string& argument) = 0;
};

class JavaBridge {
 public:
  using Handler = std::function<JavaValue(const JavaCall&)>;

  static JavaValue CallStatic(const std::string& className, const std::string& method,
                              std::vector<JavaValue> args = {});
  static JavaObject NewObject(const std::string& className, std::vector<JavaValue> args = {});
  static JavaValue Call(const JavaObject& object, const std::string& method, std::vector<JavaValue> args = {});

  // What calls of class.method do and return (instance calls use the object's class).
  // Without a handler a call returns nothing (or a new object for "<init>").
  static void SetHandler(const std::string& className, const std::string& method, Handler handler);
  static void SetReturn(const std::string& className, const std::string& method, JavaValue value);
  static void ClearHandler(const std::string& className, const std::string& method);

  static std::vector<JavaCall> Calls();
  static std::vector<JavaCall> CallsTo(const std::string& className, const std::string& method);
  static void ClearCalls();

  // Native → scene object "objectName": delivered at the `frames`-th frame boundary from
  // now (at least the next one). An object that is not there drops it with a warning.
  static void SendMessage(std::string objectName, std::string method, std::string argument, int frames = 1);
  // A native callback run on the main thread at the `frames`-th frame boundary from now.
  static void Post(std::function<void()> callback, int frames = 1);
  // Runs what is due; what it queues waits for a later boundary.
  static void DeliverPending(World& world);
  static size_t PendingCount();

  // Calls, handlers and everything pending forgotten (tests).
  static void Reset();
};

}  // namespace Platform
