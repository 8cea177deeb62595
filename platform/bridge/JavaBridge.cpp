/*
 * Records calls made to Java classes and answers them from scripted handlers, and carries native
 * messages and callbacks back to the scene. Static, constructor and instance calls all pass
 * through Dispatch, which logs the call and then runs the handler for its class and method. In the
 * other direction, SendMessage and Post fill a queue that DeliverPending counts down once per
 * frame boundary. One mutex guards all this state and is released before handlers, callbacks or
 * receivers run.
 */
#include "platform/bridge/JavaBridge.h"

#include <map>
#include <mutex>

#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"

namespace Platform {

namespace {
// The callback decides the kind: when it is set the entry is a posted function, otherwise it is a
// message to a named object.
struct Pending {
  int framesLeft;
  std::string objectName, method, argument;  // a message when objectName is set
  std::function<void()> callback;
};
struct BridgeState {
  std::mutex mutex;
  BoundedRecord<JavaCall> calls;
  std::map<std::pair<std::string, std::string>, JavaBridge::Handler> handlers;
  std::vector<Pending> pending;
  int64_t nextObject = 0;
};
BridgeState& S() {
  static BridgeState s;
  // The first use of the bridge registers its reset, exactly once.
  static const bool registered = ProcessServices::AddReset("JavaBridge", &JavaBridge::Reset);
  (void)registered;
  return s;
}

// The call is recorded before its handler runs, so nested calls made by the handler appear after
// it in the record. The handler is copied under the lock, which lets it replace or clear itself
// while running.
JavaValue Dispatch(JavaCall call) {
  JavaBridge::Handler handler;
  {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.calls.push_back(call);
    if (auto it = s.handlers.find({call.className, call.method}); it != s.handlers.end()) handler = it->second;
  }
  // Handlers run outside the lock: they may call the bridge again.
  return handler ? handler(call) : JavaValue{};
}
}  // namespace

std::string JavaCall::Text(size_t i) const {
  if (i < args.size())
    if (auto* s = std::get_if<std::string>(&args[i])) return *s;
  return {};
}

bool JavaCall::Bool(size_t i) const {
  if (i < args.size())
    if (auto* b = std::get_if<bool>(&args[i])) return *b;
  return false;
}

JavaValue JavaBridge::CallStatic(const std::string& className, const std::string& method, std::vector<JavaValue> args) {
  return Dispatch({className, method, std::move(args), 0});
}

// The id is chosen before the constructor is dispatched, so the handler sees it as the call's
// instance.
JavaObject JavaBridge::NewObject(const std::string& className, std::vector<JavaValue> args) {
  int64_t id;
  {
    std::lock_guard lock(S().mutex);
    // The inner scope ends before Dispatch, which locks the same non-recursive mutex.
    id = ++S().nextObject;
  }
  JavaObject object{id, className};
  JavaValue made = Dispatch({className, "<init>", std::move(args), id});
  // A handler may supply its own object, which then replaces the one made here, id and class
  // included. A result of any other kind is ignored.
  if (auto* o = std::get_if<JavaObject>(&made)) return *o;
  return object;
}

JavaValue JavaBridge::Call(const JavaObject& object, const std::string& method, std::vector<JavaValue> args) {
  // A null object is reported and the call is neither recorded nor dispatched.
  if (!object) {
    Console::Error("Java call '" + method + "' on a null object");
    return {};
  }
  return Dispatch({object.className, method, std::move(args), object.id});
}

void JavaBridge::SetHandler(const std::string& className, const std::string& method, Handler handler) {
  std::lock_guard lock(S().mutex);
  S().handlers[{className, method}] = std::move(handler);
}

void JavaBridge::SetReturn(const std::string& className, const std::string& method, JavaValue value) {
  // The value is copied into the handler, so every call returns the same one until the handler is
  // replaced or cleared.
  SetHandler(className, method, [value](const JavaCall&) { return value; });
}

void JavaBridge::ClearHandler(const std::string& className, const std::string& method) {
  std::lock_guard lock(S().mutex);
  S().handlers.erase({className, method});
}

std::vector<JavaCall> JavaBridge::Calls() {
  std::lock_guard lock(S().mutex);
  return S().calls;
}

std::vector<JavaCall> JavaBridge::CallsTo(const std::string& className, const std::string& method) {
  std::lock_guard lock(S().mutex);
  std::vector<JavaCall> out;
  for (auto& c : S().calls)
    if (c.className == className && c.method == method) out.push_back(c);
  return out;
}

void JavaBridge::ClearCalls() {
  std::lock_guard lock(S().mutex);
  S().calls.clear();
}

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string argument, int frames) {
  std::lock_guard lock(S().mutex);
  // Counts below 1 are raised to 1, since delivery happens at a boundary and not inside this call.
  S().pending.push_back({frames < 1 ? 1 : frames, std::move(objectName), std::move(method), std::move(argument), {}});
}

void JavaBridge::Post(std::function<void()> callback, int frames) {
  if (!callback) return;
  std::lock_guard lock(S().mutex);
  S().pending.push_back({frames < 1 ? 1 : frames, {}, {}, {}, std::move(callback)});
}

// Due entries are moved out under the lock and delivered after it is released, in the order they
// were queued. Whatever they send or post lands in the pending list and is first counted at the
// next boundary.
void JavaBridge::DeliverPending(World& world) {
  std::vector<Pending> due;
  {
    std::lock_guard lock(S().mutex);
    auto& pending = S().pending;
    // An entry queued with 2 frames drops to 1 at the first boundary and is delivered when it
    // reaches 0 at the second.
    for (auto& p : pending) --p.framesLeft;
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->framesLeft <= 0) {
        due.push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& p : due) {
    if (p.callback) {
      p.callback();
      continue;
    }
    // The name is looked up at delivery, so an object created after the message was sent can still
    // receive it.
    SceneObject* target = world.Find(p.objectName);
    if (!target) {
      Console::Warning("Native message '" + p.method + "' to '" + p.objectName + "' dropped: no such object");
      continue;
    }
    // Receivers are gathered before any is called, so a receiver that adds components does not
    // disturb the walk over the list.
    std::vector<NativeMessageReceiver*> receivers;
    for (auto& c : target->components())
      if (!c->isDestroying())
        if (auto* r = dynamic_cast<NativeMessageReceiver*>(c.get())) receivers.push_back(r);
    if (receivers.empty())
      Console::Warning("Native message '" + p.method + "' to '" + p.objectName + "' dropped: nothing receives it");
    // Every receiving component of the object gets the message, not just the first.
    for (auto* r : receivers) r->OnNativeMessage(p.method, p.argument);
  }
}

size_t JavaBridge::PendingCount() {
  std::lock_guard lock(S().mutex);
  return S().pending.size();
}

// The object counter is kept, so an object held from before the reset does not share an id with a
// new one.
void JavaBridge::Reset() {
  std::lock_guard lock(S().mutex);
  S().calls.clear();
  S().handlers.clear();
  S().pending.clear();
}

}  // namespace Platform
