#pragma once
// Runs the value animations of one world. It advances every tween once per frame on the
// world's after-frame hook, with the frame's scaled or unscaled time. Tweens live in
// reused slots, so once they are created a frame allocates nothing; handles name a slot
// and the generation it had, so a handle to a killed tween stays harmless.
//
// The manager is owned by its subscription to the world's hook and goes away with the
// world; game code reaches it through Tweens (the current world's manager). Main thread
// only, like the rest of the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace Platform {

class Transform;
class World;

class TweenManager : public std::enable_shared_from_this<TweenManager> {
 public:
  // The world's manager, made on first use.
  static TweenManager& Of(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tweens and sequences that are alive (a sequence's own tweens not counted).
  size_t activeCount() const;
  // Slots made so far, busy or free.
  size_t slotCount() const { return m_slots.size(); }
  // Makes room for `count` tweens up front, so a level's start does not grow the pool.
  void Reserve(size_t count);

  // By target (the object or component given to SetLink, or the object of a transform
  // tween) or by id. Each returns how many tweens it touched. A tween inside a sequence is
  // silenced instead of killed; the sequence plays on.
  int Kill(const Trackable& target, bool complete = false);
  int Kill(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  int Complete(const Trackable& target);
  int Complete(std::string_view id);
  int Pause(const Trackable& target);
  int Pause(std::string_view id);
  int Play(const Trackable& target);
  int Play(std::string_view id);
  bool IsTweening(const Trackable& target) const;

 public:
  // --- The slot layout, shared with the handles and Tweens (not for game code). ---
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  enum class Kind : unsigned char { Empty, Value, Punch, Shake, Sequence };
  // Where a value is read from and written to.
  enum class Channel : unsigned char {
    Custom,  // getter/setter
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    Euler,
    LocalEuler,
    LocalScale,
  };

  struct Entry {
    double at = 0.0;
    uint32_t child = kNone;  // kNone: a callback
    std::function<void()> callback;
    bool fired = false;
  };

  // Fields a running tween reads every frame come first, so an update touches few cache
  // lines; what only matters at creation, at the end or for sequences follows.
  struct Slot {
    uint32_t generation = 0;
    uint32_t parent = kNone;
    uint32_t opStamp = 0;          // bumped by kill/complete/restart: stops a callback chain midway
    uint8_t runningCallbacks = 0;  // bit per Callback being called right now
    bool live = false;
    bool muted = false;  // inside a sequence: killed or lost its target, skipped from now on
    Kind kind = Kind::Empty;

    bool playing = true;
    bool begun = false;       // has been advanced once
    bool captured = false;    // start and end values are known
    bool startFired = false;  // OnStart ran in this play (or pass of its sequence)
    bool applied = false;     // a value was written at `position`
    bool completed = false;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    bool isFrom = false;
    bool useCurve = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    TweenDetail::ValueKind valueKind = TweenDetail::ValueKind::None;
    Channel channel = Channel::Custom;
    RotateMode rotateMode = RotateMode::Fast;

    // Timing. `position` runs over all loops, without the delay.
    float duration = 0.0f;
    float delay = 0.0f;
    double delayLeft = 0.0;
    double position = 0.0;
    int loops = 1;  // -1: endless
    int cyclesDone = 0;
    int axis = 0;
    EaseParams easeParams;

    // Value tweens: the captured start and end, and the end (or offset) asked for.
    Transform* transform = nullptr;
    TweenDetail::Value4 start, end, target;
    // Incremental loops: where loop `incCycle` starts, summed loop by loop, and the kind,
    // end and change it was summed for. An endless loop would sum every past loop each frame.
    int incCycle = 0;
    TweenDetail::ValueKind incKind = TweenDetail::ValueKind::None;
    TweenDetail::Value4 incFrom, incEnd, incChange;
    TweenDetail::AnyAccess access;
    std::function<void()> onUpdate;

    // Life: the object a transform tween writes into, and the target given by SetLink.
    std::shared_ptr<LifeToken> channelToken, linkToken;
    const void* channelKey = nullptr;
    const void* linkKey = nullptr;

    std::function<void()> onStart, onLoopComplete, onComplete, onKill;
    std::string id;
    Curve curve;

    // Punch and shake: offsets from the start, in local space (Euler degrees for rotation).
    Vector3 amount;
    float vibrato = 10.0f;
    float elasticity = 1.0f;
    std::vector<Vector3> points;

    // Sequences, in time order.
    std::vector<Entry> entries;
    double lastAddedAt = 0.0;
  };

  static bool TargetsAlive(const Slot& s);
  Slot& At(uint32_t index) { return m_slots[index]; }
  const Slot& At(uint32_t index) const { return m_slots[index]; }
  // The slot a handle names while that tween lives, else null.
  Slot* Resolve(const TweenRef& ref);
  const Slot* Resolve(const TweenRef& ref) const;
  uint32_t RootOf(uint32_t index) const;

 private:
  friend class TweenRef;
  friend class TweenSequence;
  friend struct Tweens;

  struct ActiveEntry {
    uint32_t index;
    uint32_t generation;
  };

  explicit TweenManager(World& world);

  // Creation (Tweens): a fresh live slot of `kind`, already in the update list.
  TweenRef Create(Kind kind, float duration);

  void Update();
  // Moves a tween to `pos` (seconds over all loops) and runs what happens on the way.
  // False when a callback killed, completed or restarted it meanwhile.
  bool MoveTo(uint32_t index, double pos);
  bool RunSequence(uint32_t index, double oldPos, double newPos, int oldDone, int newDone);
  bool DrivePass(uint32_t index, int cycle, double timeInPass);
  bool DriveChildren(uint32_t index, size_t begin, size_t end, double time, bool forward);
  void PreparePass(uint32_t index, int cycle);
  void Rewind(uint32_t index, bool applyValues);
  void ApplyLeaf(Slot& s, double pos, int cyclesDone);
  static const TweenDetail::Value4& IncrementalFrom(Slot& s, int cycle, const TweenDetail::Value4& change);
  void Capture(Slot& s);
  TweenDetail::Value4 Read(const Slot& s) const;
  void Write(Slot& s, const TweenDetail::Value4& value);
  void WriteOffset(Slot& s, Vector3 offset);
  float EaseOf(const Slot& s, float t) const;

  bool Fire(uint32_t index, std::function<void()> Slot::*callback, uint8_t bit);
  bool Still(uint32_t index, uint32_t generation, uint32_t stamp) const;
  static double Total(const Slot& s);
  static int CyclesAt(const Slot& s, double pos);

  void KillNow(uint32_t index, bool fireCallbacks);  // a sequence's own tweens are silenced
  void KillTree(uint32_t index, bool fireCallbacks);
  void Silence(uint32_t index, bool fireCallbacks);
  void CompleteNow(uint32_t index);
  void RestartNow(uint32_t index, bool includeDelay);
  void Compact();
  void FreeTree(uint32_t index);

  template <class Match, class Op>
  int ForEachMatching(Match match, Op op);

  World& m_world;
  // Slots in fixed chunks: callbacks may create tweens while a slot is referenced, so
  // slots never move, and neighbours share cache lines during the update pass.
  class SlotStore {
   public:
    size_t size() const { return m_size; }
    Slot& operator[](size_t i) { return m_chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const Slot& operator[](size_t i) const { return m_chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
    void emplace_back() {
      if (m_size == m_chunks.size() * kChunkSize) m_chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
      ++m_size;
    }

   private:
    static constexpr size_t kChunkBits = 8, kChunkSize = size_t{1} << kChunkBits;
    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    size_t m_size = 0;
  };
  SlotStore m_slots;
  std::vector<uint32_t> m_free;
  std::vector<ActiveEntry> m_active;
  int m_updating = 0;
  bool m_needsCompact = false;
};

}  // namespace Platform
