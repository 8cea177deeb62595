/*
 * Runs value animations for a world: it stores them in reusable slots and advances them once after
 * each frame. Update hands each running root tween to MoveTo, which captures the start value,
 * works out position and finished loops, then writes the value through ApplyLeaf or drives a
 * sequence's children through RunSequence. Children go back through MoveTo, so sequences nest.
 * User callbacks may kill, complete or restart tweens at nearly any step, so slots carry a
 * generation and an operation stamp, and the code checks them after each callback before going on.
 * Killing only marks slots; Compact frees them after the pass.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/math/SameBits.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "platform/tween/Vibration.h"

namespace Platform {

using TweenDetail::Value4;
using TweenDetail::ValueKind;

namespace {

// Frame times are floats summed in doubles; this absorbs their rounding at loop ends.
constexpr double kTimeEpsilon = 1e-6;
// The total length of an endless tween, so comparing a finite position with it never reports the
// end.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// ---------------------------------------------------------------------------------------
// Value arithmetic

namespace TweenDetail {

namespace {
// How many of the four lanes Lerp blends; kinds not listed use all four.
int Components(ValueKind kind) {
  switch (kind) {
    case ValueKind::Float: return 1;
    case ValueKind::Vector2: return 2;
    case ValueKind::Vector3: return 3;
    default: return 4;
  }
}
}  // namespace

Value4 Lerp(ValueKind kind, const Value4& a, const Value4& b, float t) {
  // The ends are returned bit for bit, since a + (b - a) can miss b by a rounding error.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  // An ease may overshoot, giving for example t = 1.1, so the rotation must be able to go past its
  // end instead of stopping there.
  if (kind == ValueKind::Quaternion)
    return Traits<Quaternion>::Pack(
        Quaternion::SlerpUnclamped(Traits<Quaternion>::Unpack(a), Traits<Quaternion>::Unpack(b), t));
  Value4 r;
  for (int i = 0; i < Components(kind); ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
  return r;
}

// For rotations the delta is applied in a's own frame. The product is normalised because
// incremental loops add again and again, and the length would drift.
Value4 Add(ValueKind kind, const Value4& a, const Value4& delta) {
  if (kind == ValueKind::Quaternion)
    return Traits<Quaternion>::Pack((Traits<Quaternion>::Unpack(a) * Traits<Quaternion>::Unpack(delta)).normalized());
  Value4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + delta.v[i];
  return r;
}

// The inverse of Add: Add(a, Sub(b, a)) gives b again, so b = 5 and a = 2 yield 3. Note the order,
// the later value comes first.
Value4 Sub(ValueKind kind, const Value4& b, const Value4& a) {
  if (kind == ValueKind::Quaternion)
    return Traits<Quaternion>::Pack(Quaternion::Inverse(Traits<Quaternion>::Unpack(a)) * Traits<Quaternion>::Unpack(b));
  Value4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = b.v[i] - a.v[i];
  return r;
}

}  // namespace TweenDetail

// ---------------------------------------------------------------------------------------
// The manager of a world

TweenManager& TweenManager::Of(World& world) {
  // Each manager is owned by its world's hook, so it dies with the world; the registry
  // only finds it again. A new world at a dead one's address finds an expired entry.
  static std::vector<std::pair<World*, std::weak_ptr<TweenManager>>> registry;
  // The search also sweeps out expired entries, so the registry doesn't grow with every world that
  // was ever made. erase returns the next entry, hence no increment in the loop head.
  for (auto it = registry.begin(); it != registry.end();) {
    if (it->first == &world) {
      if (auto found = it->second.lock()) return *found;
    }
    if (it->second.expired())
      it = registry.erase(it);
    else
      ++it;
  }
  // Create calls weak_from_this, which needs the manager to be held by a shared_ptr.
  std::shared_ptr<TweenManager> manager(new TweenManager(world));
  // The copy captured here is the owning one; the registry keeps only a weak pointer.
  world.onAfterFrame.Subscribe([manager] { manager->Update(); });
  registry.emplace_back(&world, manager);
  return *manager;
}

TweenManager::TweenManager(World& world) : m_world(world) {
  // Room in the lists for a busy level's tweens (its peak is about forty) before the first
  // one: a new peak in mid-play, such as a helicopter pass starting its tweens, must not
  // allocate. Slots come in chunks of their own; they are still made one by one, in order.
  constexpr size_t kRoom = 256;
  m_free.reserve(kRoom);
  m_active.reserve(kRoom);
}

// Runs when the world (and its hook) goes: tweens are dropped without any callback.
TweenManager::~TweenManager() = default;

// Counts a sequence with all its children as one. Paused tweens and finished ones that were not
// killed count too.
size_t TweenManager::activeCount() const {
  size_t n = 0;
  for (size_t i = 0; i < m_slots.size(); ++i) n += m_slots[i].live && m_slots[i].parent == kNone ? 1 : 0;
  return n;
}

// Makes slots ahead of time and puts them on the free list. Both lists get room for every slot, so
// later pushes up to that number don't allocate.
void TweenManager::Reserve(size_t count) {
  while (m_slots.size() < count) {
    m_slots.emplace_back();
    m_free.push_back(static_cast<uint32_t>(m_slots.size() - 1));
  }
  m_free.reserve(m_slots.size());
  m_active.reserve(m_slots.size());
}

TweenRef TweenManager::Create(Kind kind, float duration) {
  uint32_t index;
  if (!m_free.empty()) {
    // The slot freed last is used first. It keeps the generation that FreeTree gave it, so handles
    // to its former tween don't match the new one.
    index = m_free.back();
    m_free.pop_back();
  } else {
    m_slots.emplace_back();
    index = static_cast<uint32_t>(m_slots.size() - 1);
    m_free.reserve(m_slots.size());  // so freeing never allocates during a frame
  }
  Slot& s = m_slots[index];
  s.live = true;
  s.kind = kind;
  // Negative, infinite and NaN durations all become 0, which keeps the later divisions and loop
  // counts sane.
  s.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  if (kind == Kind::Punch || kind == Kind::Shake || kind == Kind::Sequence) s.ease = Ease::Linear;
  // The generation is stored with the index, so an entry that outlives its tween is recognised
  // when the slot has been reused.
  m_active.push_back({index, s.generation});
  return TweenRef(weak_from_this(), index, s.generation);
}

// Gives null when the index is out of range, the tween is dead or the slot has moved on to another
// generation. A child silenced in a sequence still resolves, because it stays live.
TweenManager::Slot* TweenManager::Resolve(const TweenRef& ref) {
  if (ref.m_index >= m_slots.size()) return nullptr;
  Slot& s = m_slots[ref.m_index];
  return s.live && s.generation == ref.m_generation ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Resolve(const TweenRef& ref) const {
  return const_cast<TweenManager*>(this)->Resolve(ref);
}

// Follows the parent links to the outermost sequence; a tween outside any sequence is its own
// root.
uint32_t TweenManager::RootOf(uint32_t index) const {
  while (m_slots[index].parent != kNone) index = m_slots[index].parent;
  return index;
}

// A missing token counts as alive, since a tween need not have a target or a link. If either
// existing token is dead, the tween must stop.
bool TweenManager::TargetsAlive(const Slot& s) {
  return (!s.channelToken || s.channelToken->alive) && (!s.linkToken || s.linkToken->alive);
}

// Length over all loops without the delay: 0.5 seconds with 3 loops gives 1.5.
double TweenManager::Total(const Slot& s) {
  return s.loops < 0 ? kInfinity : static_cast<double>(s.duration) * s.loops;
}

// The number of loops finished at a position. With a duration of 0.5 and 3 loops, 1.2 gives
// floor(2.4) = 2 and 1.5 gives 3. The epsilon lets 0.9999995 count as 2 loops, not 1.
int TweenManager::CyclesAt(const Slot& s, double pos) {
  if (s.loops >= 0 && pos >= Total(s)) return s.loops;
  if (s.duration <= 0.0f) return 0;
  double k = std::floor((pos + kTimeEpsilon) / s.duration);
  if (s.loops >= 0) k = std::min(k, static_cast<double>(s.loops));
  // An endless tween can run past the int range, and converting such a double to int is undefined,
  // so it is capped first.
  return static_cast<int>(std::min(k, static_cast<double>(std::numeric_limits<int>::max())));
}

// Tells whether the tween is the same one, alive, and not killed, silenced, completed or restarted
// since the stamp was taken. When it is false, the caller must leave without touching the tween's
// state.
bool TweenManager::Still(uint32_t index, uint32_t generation, uint32_t stamp) const {
  const Slot& s = m_slots[index];
  return s.live && s.generation == generation && s.opStamp == stamp;
}

// Runs one callback and returns whether the caller may go on with this tween. A missing callback
// or a muted tween counts as success.
bool TweenManager::Fire(uint32_t index, std::function<void()> Slot::*callback, uint8_t bit) {
  Slot& s = m_slots[index];
  if (!(s.*callback) || s.muted) return true;
  const uint32_t generation = s.generation, stamp = s.opStamp;
  // The slot stays put (chunked store) and is not freed before the frame ends, so the callback may
  // kill or restart its own tween; replacing the running callback is refused meanwhile.
  s.runningCallbacks |= bit;
  ++m_updating;
  (s.*callback)();
  --m_updating;
  m_slots[index].runningCallbacks &= static_cast<uint8_t>(~bit);
  return Still(index, generation, stamp);
}

namespace {
// The positions follow the order of TweenRef::Callback, from Start at 0 to Kill at 4, so Bit(3) =
// 8 stands for Complete. Keep both in step.
constexpr uint8_t Bit(int callback) { return static_cast<uint8_t>(1u << callback); }
constexpr uint8_t kStartBit = Bit(0), kUpdateBit = Bit(1), kLoopBit = Bit(2), kCompleteBit = Bit(3), kKillBit = Bit(4);
}  // namespace

// ---------------------------------------------------------------------------------------
// Values

Value4 TweenManager::Read(const Slot& s) const {
  using TweenDetail::Traits;
  switch (s.channel) {
    case Channel::Custom:
      return std::visit(
          [&](const auto& a) -> Value4 {
            using A = std::decay_t<decltype(a)>;
            // Without an accessor there is nothing to read, so the start value already in the slot
            // is used; the same goes for an accessor that has only a setter.
            if constexpr (std::is_same_v<A, std::monostate>) {
              return s.start;
            } else {
              using T = decltype(a.get());
              return a.get ? Traits<T>::Pack(a.get()) : s.start;
            }
          },
          s.access);
    case Channel::Position: return Traits<Vector3>::Pack(s.transform->position());
    case Channel::LocalPosition: return Traits<Vector3>::Pack(s.transform->localPosition());
    case Channel::PositionAxis: return Traits<float>::Pack(s.transform->position()[s.axis]);
    case Channel::LocalPositionAxis: return Traits<float>::Pack(s.transform->localPosition()[s.axis]);
    case Channel::Rotation: return Traits<Quaternion>::Pack(s.transform->rotation());
    case Channel::LocalRotation: return Traits<Quaternion>::Pack(s.transform->localRotation());
    case Channel::Euler: return Traits<Vector3>::Pack(s.transform->eulerAngles());
    case Channel::LocalEuler: return Traits<Vector3>::Pack(s.transform->localEulerAngles());
    case Channel::LocalScale: return Traits<Vector3>::Pack(s.transform->localScale());
  }
  return {};
}

// Puts a value on the target. The transform channels use the pointer unchecked, so callers make
// sure the targets are alive first.
void TweenManager::Write(Slot& s, const Value4& v) {
  using TweenDetail::Traits;
  switch (s.channel) {
    case Channel::Custom:
      std::visit(
          [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (!std::is_same_v<A, std::monostate>) {
              using T = std::decay_t<decltype(a.get())>;
              if (a.set) a.set(Traits<T>::Unpack(v));
            }
          },
          s.access);
      return;
    case Channel::Position: s.transform->SetPosition(Traits<Vector3>::Unpack(v)); return;
    case Channel::LocalPosition: s.transform->SetLocalPosition(Traits<Vector3>::Unpack(v)); return;
    case Channel::PositionAxis: {
      // The position is read afresh for every write, so the other two axes keep what other tweens
      // or game code gave them. Separate x and y tweens can thus run on one object.
      Vector3 p = s.transform->position();
      p[s.axis] = v.v[0];
      s.transform->SetPosition(p);
      return;
    }
    case Channel::LocalPositionAxis: {
      Vector3 p = s.transform->localPosition();
      p[s.axis] = v.v[0];
      s.transform->SetLocalPosition(p);
      return;
    }
    case Channel::Rotation: s.transform->SetRotation(Traits<Quaternion>::Unpack(v)); return;
    case Channel::LocalRotation: s.transform->SetLocalRotation(Traits<Quaternion>::Unpack(v)); return;
    case Channel::Euler: s.transform->SetRotation(Quaternion::Euler(Traits<Vector3>::Unpack(v))); return;
    case Channel::LocalEuler: s.transform->SetLocalRotation(Quaternion::Euler(Traits<Vector3>::Unpack(v))); return;
    case Channel::LocalScale: s.transform->SetLocalScale(Traits<Vector3>::Unpack(v)); return;
  }
}

// Offsets start from the captured rest value and not from the current one, so they don't pile up
// from frame to frame, and a zero offset puts the target back at rest.
void TweenManager::WriteOffset(Slot& s, Vector3 offset) {
  using TweenDetail::Traits;
  // A local rotation is stored as a quaternion, so the offset is turned from Euler angles into a
  // rotation and applied after the rest rotation.
  if (s.channel == Channel::LocalRotation) {
    s.transform->SetLocalRotation(Traits<Quaternion>::Unpack(s.start) * Quaternion::Euler(offset));
    return;
  }
  Write(s, Traits<Vector3>::Pack(Traits<Vector3>::Unpack(s.start) + offset));
}

namespace {
// The end of a shortest-way Euler rotation: each angle within half a turn of the start.
Value4 NearestAngles(const Value4& from, const Value4& to) {
  Value4 r = to;
  // From 350 to 10 the difference is 20, so the end becomes 370 and the turn doesn't run back
  // through 180.
  for (int i = 0; i < 3; ++i) r.v[i] = from.v[i] + Math::DeltaAngle(from.v[i], to.v[i]);
  return r;
}
}  // namespace

// Fixes the start and end values when the tween first plays, after its delay, so movement of the
// target during the delay is taken into account.
void TweenManager::Capture(Slot& s) {
  s.captured = true;
  if (s.kind == Kind::Empty || s.kind == Kind::Sequence) return;
  Value4 current = Read(s);
  if (s.kind != Kind::Value) {
    s.start = current;  // punch and shake move around where the target rests now
    return;
  }
  s.start = current;
  // With a current value of 2 and a target of 3, a relative tween ends at 5 and an absolute one at
  // 3.
  s.end = s.relative ? TweenDetail::Add(s.valueKind, current, s.target) : s.target;
  bool euler = s.channel == Channel::Euler || s.channel == Channel::LocalEuler;
  // Relative angles are left out: +270 must turn by 270, while the nearest equal angle would turn
  // it back by 90.
  if (euler && s.rotateMode == RotateMode::Fast && !s.relative) s.end = NearestAngles(s.start, s.end);
}

// A designer curve takes precedence over the named ease.
float TweenManager::EaseOf(const Slot& s, float t) const {
  if (s.useCurve) return s.curve.EvaluateNormalized(t);
  return Easing::Evaluate(s.ease, t, s.easeParams);
}

// The start of loop `cycle` is the end plus the change added once per loop before it, summed
// in that order so every loop lands where summing from the first would. The sum so far is
// kept and carried on while the loops only advance with the same end and change.
const Value4& TweenManager::IncrementalFrom(Slot& s, int cycle, const Value4& change) {
  // The kept sum can only be carried forward. An earlier loop, as after a restart, or another
  // kind, end or change starts it again.
  if (s.incCycle < 1 || s.incCycle > cycle || s.incKind != s.valueKind || !SameBits(s.incEnd, s.end) ||
      !SameBits(s.incChange, change)) {
    // Loop 1 starts where loop 0 ended. With start 0 and end 2 the change is 2, so loop 1 starts
    // at 2 and loop 3 at 2 + 2 + 2 = 6.
    s.incCycle = 1;
    s.incKind = s.valueKind;
    s.incFrom = s.end;
    s.incEnd = s.end;
    s.incChange = change;
  }
  for (; s.incCycle < cycle; ++s.incCycle) s.incFrom = TweenDetail::Add(s.valueKind, s.incFrom, change);
  return s.incFrom;
}

// Writes the value for a position counted over all loops, where `done` is the number of loops
// finished there. It fires no callbacks, so Rewind and RestartNow can use it to put start values
// back.
void TweenManager::ApplyLeaf(Slot& s, double pos, int done) {
  if (s.kind == Kind::Empty || s.kind == Kind::Sequence) return;
  int cycle;
  double local;
  // A finished tween stays at the end of its last loop; otherwise the position would read as the
  // start of a loop that doesn't exist.
  if (s.loops >= 0 && done >= s.loops) {
    cycle = s.loops - 1;
    local = s.duration;
  } else {
    cycle = done;
    // CyclesAt may round up to the next loop slightly early, which makes the difference a tiny
    // negative number; the clamp turns that into 0.
    local = std::clamp(pos - static_cast<double>(cycle) * s.duration, 0.0, static_cast<double>(s.duration));
  }
  float t = s.duration > 0.0f ? static_cast<float>(local / s.duration) : 1.0f;
  // Time is mirrored before the ease is applied, so the way back retraces the same values. A Yoyo
  // tween with 2 loops therefore ends at its start value.
  if (s.loopType == LoopType::Yoyo && (cycle & 1)) t = 1.0f - t;
  const float e = EaseOf(s, t);

  switch (s.kind) {
    case Kind::Value:
      if (s.loopType == LoopType::Incremental && cycle > 0) {
        // Each loop continues from the previous one's end by the same change.
        const Value4 change = TweenDetail::Sub(s.valueKind, s.end, s.start);
        const Value4 from = IncrementalFrom(s, cycle, change);
        Write(s, TweenDetail::Lerp(s.valueKind, from, TweenDetail::Add(s.valueKind, from, change), e));
      } else {
        Write(s, TweenDetail::Lerp(s.valueKind, s.start, s.end, e));
      }
      return;
    case Kind::Punch: {
      int swings = Vibration::PunchSwings(s.duration, s.vibrato);
      WriteOffset(s, s.amount * Vibration::PunchWave(e, swings, s.elasticity));
      return;
    }
    case Kind::Shake: WriteOffset(s, Vibration::SamplePoints(s.points, e)); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------------------
// Playing

void TweenManager::Update() {
  const Clock& clock = m_world.clock();
  const double scaled = clock.deltaTime, unscaled = clock.unscaledDeltaTime;
  ++m_updating;
  // Tweens made during this pass wait for the next frame.
  const size_t count = m_active.size();
  for (size_t a = 0; a < count; ++a) {
    // Copied, because a callback may create tweens and make m_active reallocate.
    const ActiveEntry entry = m_active[a];
    Slot& s = m_slots[entry.index];
    // Children are moved only by their sequence; advancing them here as well would play them
    // twice.
    if (s.generation != entry.generation || !s.live || s.parent != kNone) continue;
    if (!TargetsAlive(s)) {
      KillTree(entry.index, false);
      continue;
    }
    if (!s.playing || s.completed) continue;
    double dt = s.unscaled ? unscaled : scaled;
    if (s.delayLeft > 0.0) {
      if (dt < s.delayLeft - kTimeEpsilon) {
        s.delayLeft -= dt;
        continue;
      }
      // Only the time beyond the delay is played: a frame of 0.3 with 0.1 of delay left moves the
      // tween by 0.2.
      dt = std::max(0.0, dt - s.delayLeft);
      s.delayLeft = 0.0;
    }
    MoveTo(entry.index, s.position + dt);
  }
  --m_updating;
  // Slots are freed only when no outer pass or callback is still running that may hold a reference
  // to one.
  if (m_updating == 0) Compact();
}

// Takes a tween to an absolute position over all loops and fires the callbacks on the way: start,
// update, one per finished loop, then complete. Returns false when the tween was killed, completed
// or restarted by a callback, or auto-killed at its end; the caller must then stop.
bool TweenManager::MoveTo(uint32_t index, double pos) {
  Slot* s = &m_slots[index];
  const uint32_t generation = s->generation, stamp = s->opStamp;
  if (!s->begun) {
    s->begun = true;
    if (s->loops < 0 && s->duration <= 0.0f) s->loops = 1;  // nothing to repeat: play once
  }
  if (!s->captured) Capture(*s);
  if (!s->startFired) {
    s->startFired = true;
    if (!Fire(index, &Slot::onStart, kStartBit)) return false;
    s = &m_slots[index];
  }
  const double total = Total(*s);
  pos = std::max(0.0, pos);
  // Ends the tween in this frame when rounding leaves it just short, so 1.4999995 of 1.5 counts as
  // 1.5 and the exact end value is written.
  if (pos >= total - kTimeEpsilon) pos = total;
  const double old = s->position;
  // No movement means no write and no callbacks, as with a time scale of 0. `applied` lets the
  // first move through even when it goes to 0.
  if (s->applied && pos == old) return true;
  const int oldDone = s->cyclesDone;
  const int newDone = CyclesAt(*s, pos);
  // The new state is stored before any callback runs, so queries made inside a callback see it.
  s->position = pos;
  s->cyclesDone = newDone;
  s->applied = true;
  if (s->kind == Kind::Sequence) {
    if (!RunSequence(index, old, pos, oldDone, newDone)) return false;
  } else {
    ApplyLeaf(*s, pos, newDone);
  }
  if (!Fire(index, &Slot::onUpdate, kUpdateBit)) return false;
  // One long frame may finish several loops, and each gets its own call: going from 1 to 3 fires
  // twice. Moving backwards fires none.
  if (m_slots[index].onLoopComplete)
    for (int c = oldDone; c < newDone; ++c)
      if (!Fire(index, &Slot::onLoopComplete, kLoopBit)) return false;
  s = &m_slots[index];
  if (pos >= total && !s->completed) {
    s->completed = true;
    if (!Fire(index, &Slot::onComplete, kCompleteBit)) return false;
    s = &m_slots[index];
    // Children stay after completing, since their sequence may rewind and replay them; they are
    // freed together with it.
    if (s->parent == kNone && s->autoKill) {
      KillNow(index, true);
      return false;
    }
  }
  return Still(index, generation, stamp);
}

// Splits a move of a sequence into its passes. With a duration of 2, going from 1.5 to 4.5 ends
// pass 0, plays pass 1 whole and then pass 2 up to 0.5. Jumping straight there would skip
// callbacks and the ends of children.
bool TweenManager::RunSequence(uint32_t index, double oldPos, double newPos, int oldDone, int newDone) {
  const Slot& s = m_slots[index];
  const double duration = s.duration;
  const bool finite = s.loops >= 0;
  const int loops = s.loops;
  if (newPos >= oldPos) {
    // Finish every pass crossed on the way, then play into the one the sequence is in now.
    for (int cycle = oldDone; cycle < newDone; ++cycle) {
      if (!DrivePass(index, cycle, duration)) return false;
      // The last pass is left at its end; preparing another would rewind the values.
      if (finite && cycle + 1 >= loops) return true;
      PreparePass(index, cycle + 1);
    }
    if (finite && newDone >= loops) return true;
    double inPass = std::clamp(newPos - static_cast<double>(newDone) * duration, 0.0, duration);
    return DrivePass(index, newDone, inPass);
  }
  // Played backwards by an enclosing sequence: children follow, callbacks stay quiet.
  const bool atEnd = finite && newDone >= loops;
  const int cycle = atEnd ? loops - 1 : newDone;
  double inPass = atEnd ? duration : std::clamp(newPos - static_cast<double>(cycle) * duration, 0.0, duration);
  return DrivePass(index, cycle, inPass);
}

bool TweenManager::DrivePass(uint32_t index, int cycle, double timeInPass) {
  Slot& seq = m_slots[index];
  const uint32_t generation = seq.generation, stamp = seq.opStamp;
  const bool forward = !(seq.loopType == LoopType::Yoyo && (cycle & 1));
  // Odd Yoyo passes run from the end: 0.5 into a pass of length 2 is time 1.5 on the timeline.
  const double time = forward ? timeInPass : seq.duration - timeInPass;
  const size_t count = seq.entries.size();
  if (!forward) return DriveChildren(index, 0, count, time, false);
  for (size_t e = 0; e < count; ++e) {
    Entry& entry = m_slots[index].entries[e];
    if (entry.child != kNone || entry.fired || time < entry.at - kTimeEpsilon) continue;
    // What comes before the callback catches up with its time first, so events inside
    // one long frame still happen in timeline order.
    if (!DriveChildren(index, 0, e, entry.at, true)) return false;
    // Looked up again, since driving the children may have run user callbacks.
    Entry& due = m_slots[index].entries[e];
    // Marked before the call, so that driving the sequence again from inside the callback doesn't
    // fire it a second time.
    due.fired = true;
    if (due.callback && !m_slots[index].muted) {
      ++m_updating;
      due.callback();
      --m_updating;
      if (!Still(index, generation, stamp)) return false;
    }
  }
  return DriveChildren(index, 0, count, time, true);
}

bool TweenManager::DriveChildren(uint32_t index, size_t begin, size_t end, double time, bool forward) {
  const uint32_t generation = m_slots[index].generation, stamp = m_slots[index].opStamp;
  for (size_t step = begin; step < end; ++step) {
    // Forward in time order; backwards in reverse, so earlier tweens have the last word.
    const size_t e = forward ? step : end - 1 - (step - begin);
    const Entry& entry = m_slots[index].entries[e];
    if (entry.child == kNone) continue;
    const uint32_t child = entry.child;
    const double local = time - entry.at;
    Slot& c = m_slots[child];
    // A silenced child keeps its place in the timeline but is no longer moved.
    if (c.muted) continue;
    if (!TargetsAlive(c)) {
      Silence(child, false);
      continue;
    }
    // Going forward, a child whose time hasn't come is left alone, or it would capture its start
    // value too early. Going backwards, only children that have begun have something to undo.
    if (forward ? (local < -kTimeEpsilon && !c.startFired) : !c.begun) continue;
    // The result is ignored on purpose: a child stopped by its own callback must not hold up its
    // siblings. Only a change to the sequence itself, checked next, ends the walk.
    MoveTo(child, std::max(0.0, local));
    if (!Still(index, generation, stamp)) return false;
  }
  return true;
}

void TweenManager::PreparePass(uint32_t index, int cycle) {
  const Slot& s = m_slots[index];
  if (s.loopType == LoopType::Yoyo) {
    // The backward pass left everything at the start: only the callbacks arm again.
    if ((cycle & 1) == 0) Rewind(index, false);
    return;
  }
  Rewind(index, true);
}

// Makes a sequence ready to play again from its beginning. Children keep their captured start and
// end values, so each pass replays the same motion, and their start callbacks fire again.
void TweenManager::Rewind(uint32_t index, bool applyValues) {
  const size_t count = m_slots[index].entries.size();
  for (size_t step = 0; step < count; ++step) {
    // Walks backwards, so when several children move the same property the earliest one writes
    // last and its start value remains.
    Entry& entry = m_slots[index].entries[count - 1 - step];
    if (entry.child == kNone) {
      entry.fired = false;
      continue;
    }
    Slot& c = m_slots[entry.child];
    if (c.kind == Kind::Sequence) Rewind(entry.child, applyValues);
    if (applyValues && c.begun && !c.muted && TargetsAlive(c)) ApplyLeaf(c, 0.0, 0);
    c.position = 0.0;
    c.cyclesDone = 0;
    c.completed = false;
    c.startFired = false;
  }
}

// ---------------------------------------------------------------------------------------
// Control

void TweenManager::KillNow(uint32_t index, bool fireCallbacks) {
  Slot& s = m_slots[index];
  if (!s.live) return;
  // A child can't leave its sequence, because entries refer to its slot; it is muted and freed
  // later with the root.
  if (s.parent != kNone) {
    Silence(index, fireCallbacks);
    return;
  }
  if (!TargetsAlive(s)) fireCallbacks = false;  // never call back into a destroyed target
  KillTree(index, fireCallbacks);
}

void TweenManager::KillTree(uint32_t index, bool fireCallbacks) {
  Slot& s = m_slots[index];
  if (!s.live) return;
  // Cleared before any callback, so handles read as inactive inside OnKill and a second kill of
  // the same tween does nothing.
  s.live = false;
  s.playing = false;
  ++s.opStamp;
  m_needsCompact = true;
  for (size_t e = 0; e < m_slots[index].entries.size(); ++e) {
    uint32_t child = m_slots[index].entries[e].child;
    // Children are killed before the parent's own OnKill. One with a destroyed target is killed
    // quietly, along with everything below it.
    if (child != kNone) KillTree(child, fireCallbacks && TargetsAlive(m_slots[child]));
  }
  Slot& self = m_slots[index];
  if (fireCallbacks && !self.muted && self.onKill) {
    ++m_updating;
    self.onKill();
    --m_updating;
  }
}

// Kills a child in effect while its slot stays live for the sequence. Setting `muted` before the
// callbacks run makes a repeated kill do nothing.
void TweenManager::Silence(uint32_t index, bool fireCallbacks) {
  Slot& s = m_slots[index];
  if (!s.live || s.muted) return;
  ++s.opStamp;
  const bool call = fireCallbacks && TargetsAlive(s) && s.onKill;
  s.muted = true;
  for (const Entry& e : s.entries)
    if (e.child != kNone) Silence(e.child, fireCallbacks);
  if (call) {
    ++m_updating;
    m_slots[index].onKill();
    --m_updating;
  }
}

void TweenManager::CompleteNow(uint32_t index) {
  Slot& s = m_slots[index];
  if (!s.live || s.muted || s.completed) return;
  if (s.parent != kNone) {
    Console::Warning("A tween inside a sequence can't be completed on its own; complete the sequence");
    return;
  }
  if (!TargetsAlive(s)) {
    KillTree(index, false);
    return;
  }
  ++s.opStamp;  // a callback chain running on this tween stops here
  // An endless tween has no end to jump to, so the loop in play becomes its last: with 4 loops
  // done, the count is set to 5.
  if (s.loops < 0) s.loops = s.cyclesDone + 1;
  s.delayLeft = 0.0;
  // Goes through the normal path, so a tween still waiting in its delay captures its values and
  // fires OnStart before it completes, and auto-kill applies.
  MoveTo(index, Total(s));
}

void TweenManager::RestartNow(uint32_t index, bool includeDelay) {
  Slot& s = m_slots[index];
  if (!s.live || s.muted) return;
  if (s.parent != kNone) {
    Console::Warning("A tween inside a sequence can't be restarted on its own; restart the sequence");
    return;
  }
  if (!TargetsAlive(s)) {
    KillTree(index, false);
    return;
  }
  ++s.opStamp;
  // A sequence rewinds its children. A single tween is written back only if it has played, because
  // before that it has no captured start.
  if (s.kind == Kind::Sequence)
    Rewind(index, true);
  else if (s.captured && s.begun)
    ApplyLeaf(s, 0.0, 0);
  s.position = 0.0;
  s.cyclesDone = 0;
  s.completed = false;
  s.startFired = false;
  // Makes the next move write the value even if no time has passed and the position is still 0.
  s.applied = false;
  s.delayLeft = includeDelay ? s.delay : 0.0f;
  s.playing = true;
}

template <class Match, class Op>
int TweenManager::ForEachMatching(Match match, Op op) {
  int touched = 0;
  const size_t count = m_slots.size();  // tweens made by callbacks meanwhile are left alone
  for (size_t i = 0; i < count; ++i) {
    Slot& s = m_slots[i];
    // Checked anew for each slot, as the operation on an earlier one may have run callbacks that
    // killed this one.
    if (!s.live || s.muted || !match(s)) continue;
    op(static_cast<uint32_t>(i));
    ++touched;
  }
  return touched;
}

namespace {
// Matches by address, either the object being animated or the one the tween is linked to.
auto ByTarget(const Trackable& target) {
  const void* key = &target;
  return [key](const auto& s) { return s.channelKey == key || s.linkKey == key; };
}
auto ById(std::string_view id) {
  // Tweens without an id are never matched, not even by an empty search id.
  return [id](const auto& s) { return !s.id.empty() && s.id == id; };
}
}  // namespace

int TweenManager::Kill(const Trackable& target, bool complete) {
  return ForEachMatching(ByTarget(target), [&](uint32_t i) {
    // Completion is limited to root tweens; a matching child is only silenced. If completing
    // already auto-killed the tween, the KillNow that follows finds it dead and does nothing.
    if (complete && m_slots[i].parent == kNone) CompleteNow(i);
    KillNow(i, true);
  });
}

int TweenManager::Kill(std::string_view id, bool complete) {
  return ForEachMatching(ById(id), [&](uint32_t i) {
    if (complete && m_slots[i].parent == kNone) CompleteNow(i);
    KillNow(i, true);
  });
}

int TweenManager::KillAll(bool complete) {
  // Only roots are visited, since killing a root takes its whole tree with it.
  return ForEachMatching([](const Slot& s) { return s.parent == kNone; },
                         [&](uint32_t i) {
                           if (complete) CompleteNow(i);
                           KillNow(i, true);
                         });
}

int TweenManager::Complete(const Trackable& target) {
  // Children are skipped, so a sequence isn't completed merely because one of its tweens animates
  // this target.
  return ForEachMatching([m = ByTarget(target)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { CompleteNow(i); });
}

int TweenManager::Complete(std::string_view id) {
  return ForEachMatching([m = ById(id)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { CompleteNow(i); });
}

int TweenManager::Pause(const Trackable& target) {
  return ForEachMatching([m = ByTarget(target)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { m_slots[i].playing = false; });
}

int TweenManager::Pause(std::string_view id) {
  return ForEachMatching([m = ById(id)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { m_slots[i].playing = false; });
}

int TweenManager::Play(const Trackable& target) {
  // Resumes where it was paused; a finished tween stays finished, because Update skips it.
  return ForEachMatching([m = ByTarget(target)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { m_slots[i].playing = true; });
}

int TweenManager::Play(std::string_view id) {
  return ForEachMatching([m = ById(id)](const Slot& s) { return s.parent == kNone && m(s); },
                         [&](uint32_t i) { m_slots[i].playing = true; });
}

// Also true for paused tweens, finished ones kept alive and children of a sequence.
bool TweenManager::IsTweening(const Trackable& target) const {
  auto match = ByTarget(target);
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].live && !m_slots[i].muted && match(m_slots[i])) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Freeing

void TweenManager::Compact() {
  if (!m_needsCompact) return;
  m_needsCompact = false;
  size_t kept = 0;
  for (size_t a = 0; a < m_active.size(); ++a) {
    const ActiveEntry entry = m_active[a];
    Slot& s = m_slots[entry.index];
    if (s.generation != entry.generation) continue;
    if (!s.live) {
      // A dead child is freed through its root. Freeing it here too would put its slot on the free
      // list twice.
      if (s.parent == kNone) FreeTree(entry.index);
      continue;
    }
    if (s.parent != kNone) continue;  // driven by its sequence from now on
    // Packs the list in place and keeps its order, so tweens go on updating in the order they were
    // made.
    m_active[kept++] = entry;
  }
  m_active.resize(kept);
}

void TweenManager::FreeTree(uint32_t index) {
  // Children go first, because resetting the slot below discards the entries that lead to them.
  for (size_t e = 0; e < m_slots[index].entries.size(); ++e) {
    uint32_t child = m_slots[index].entries[e].child;
    if (child != kNone) FreeTree(child);
  }
  Slot& s = m_slots[index];
  // The generation is carried over the reset and raised by one, so handles and list entries for
  // the old tween stop matching.
  const uint32_t next = s.generation + 1;
  s = Slot();
  s.generation = next;
  m_free.push_back(index);
}

}  // namespace Platform
