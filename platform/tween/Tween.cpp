/*
 * Implements the calls on tween handles and the building of sequences, with the state itself kept
 * in slots owned by TweenManager. A call first resolves its handle to a slot and does nothing if
 * that fails, so handles may outlive their tweens. Settings then write to the slot, some of them
 * only until the tween begins, captures its values or joins a sequence. Completing, killing and
 * restarting go through the manager. Sequence calls turn tweens and callbacks into time-sorted
 * entries, and a tween that has joined answers to its sequence.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/Console.h"
#include "platform/tween/TweenManager.h"

namespace Platform {

using Slot = TweenManager::Slot;

// The temporary shared_ptr is released on return, so the result carries no ownership and shouldn't
// be stored.
TweenManager* TweenRef::Manager() const { return m_manager.lock().get(); }

namespace {

// The slot a handle names, or null when the tween or its world is gone. The world keeps
// the manager alive, so the pointer holds for the duration of the call.
Slot* Live(const TweenRef& ref, TweenManager* m) { return m ? m->Resolve(ref) : nullptr; }

// The all-ones value means no parent; Insert stores the sequence's slot index here.
bool Nested(const Slot& s) { return s.parent != 0xFFFFFFFFu; }

}  // namespace

// --- Queries ------------------------------------------------------------------------------

bool TweenRef::IsActive() const {
  const Slot* s = Live(*this, Manager());
  return s && !s->muted;
}

bool TweenRef::IsPlaying() const {
  TweenManager* m = Manager();
  const Slot* s = Live(*this, m);
  // Whether it is paused is read from the root's slot, because DoPause refuses tweens inside a
  // sequence.
  return s && !s->muted && !s->completed && m->At(m->RootOf(m_index)).playing;
}

bool TweenRef::IsComplete() const {
  const Slot* s = Live(*this, Manager());
  return s && s->completed;
}

float TweenRef::Duration(bool includeLoops) const {
  const Slot* s = Live(*this, Manager());
  if (!s) return 0.0f;
  if (!includeLoops) return s->duration;
  // A 0.5 s tween with 3 loops gives 1.5.
  return s->loops < 0 ? std::numeric_limits<float>::infinity() : s->duration * static_cast<float>(s->loops);
}

float TweenRef::Elapsed() const {
  const Slot* s = Live(*this, Manager());
  return s ? static_cast<float>(s->position) : 0.0f;
}

int TweenRef::CompletedLoops() const {
  const Slot* s = Live(*this, Manager());
  return s ? s->cyclesDone : 0;
}

bool TweenRef::operator==(const TweenRef& other) const {
  // owner_before compares the ownership behind the weak pointers, so handles to different worlds
  // stay different even after both are gone; lock() would give null for each.
  return m_index == other.m_index && m_generation == other.m_generation && !m_manager.owner_before(other.m_manager) &&
         !other.m_manager.owner_before(m_manager);
}

// --- Settings ------------------------------------------------------------------------------

void TweenRef::DoSetEase(Ease ease, const EaseParams& params) {
  if (Slot* s = Live(*this, Manager())) {
    s->ease = ease;
    s->easeParams = params;
    // The last ease call wins: the stored curve stays but is no longer selected.
    s->useCurve = false;
  }
}

void TweenRef::DoSetEase(Ease ease, int paramCount, float a, float b) {
  // Starts from the defaults, so parameters from an earlier call don't carry over.
  EaseParams params;
  const bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  if (paramCount >= 1) (elastic ? params.amplitude : params.overshoot) = a;
  if (paramCount >= 2) params.period = b;
  DoSetEase(ease, params);
}

void TweenRef::DoSetEaseCurve(const Curve& curve) {
  if (Slot* s = Live(*this, Manager())) {
    s->curve = curve;
    s->useCurve = true;
  }
}

void TweenRef::DoSetDelay(float seconds) {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  // Insert has already folded the delay into the entry's time, so a later change would not move a
  // nested tween.
  if (Nested(*s) || s->begun) {
    Console::Warning("A tween's delay can only be set before it starts and before it joins a sequence");
    return;
  }
  // Negative, infinite and NaN delays all become 0.
  s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  s->delayLeft = s->delay;
}

void TweenRef::DoSetLoops(int count, LoopType type) {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  // A sequence's duration is worked out from the child's loops when it joins, so they have to stay
  // fixed afterwards.
  if (Nested(*s) || s->begun) {
    Console::Warning("A tween's loops can only be set before it starts and before it joins a sequence");
    return;
  }
  // Every negative count becomes -1 (endless), and 0 plays once.
  s->loops = count < 0 ? -1 : std::max(1, count);
  s->loopType = type;
}

void TweenRef::DoSetRelative(bool relative) {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  // From() sets captured too, so SetRelative() after From() is refused.
  if (s->captured) {
    Console::Warning("A tween can only be made relative before it starts");
    return;
  }
  s->relative = relative;
}

void TweenRef::DoFrom(bool relative) {
  TweenManager* m = Manager();
  Slot* s = Live(*this, m);
  if (!s) return;
  if (s->kind != TweenManager::Kind::Value || s->captured) {
    Console::Warning("From() applies to value tweens before they start");
    return;
  }
  // Checked before Read and Write touch the targets; a dead target ends the call without a
  // warning.
  if (!TweenManager::TargetsAlive(*s)) return;
  const TweenDetail::Value4 current = m->Read(*s);
  // With a current value of 2 and a target of 5, this plays from 5 to 2, or from 7 to 2 when
  // relative.
  s->start = relative ? TweenDetail::Add(s->valueKind, current, s->target) : s->target;
  s->end = current;
  // In Fast mode the end is restated per axis as the start plus the angle difference. From 350 to
  // 10 with a difference of 20, the end becomes 370, so plain interpolation doesn't sweep back
  // through 340 degrees.
  const bool euler = s->channel == TweenManager::Channel::Euler || s->channel == TweenManager::Channel::LocalEuler;
  if (euler && s->rotateMode == RotateMode::Fast)
    for (int i = 0; i < 3; ++i) s->end.v[i] = s->start.v[i] + Math::DeltaAngle(s->start.v[i], s->end.v[i]);
  s->captured = true;
  s->isFrom = true;
  // Applied at once, so the start value shows even while a delay is still pending.
  m->Write(*s, s->start);
}

void TweenRef::DoSetUnscaledTime(bool unscaled) {
  if (Slot* s = Live(*this, Manager())) s->unscaled = unscaled;
}

void TweenRef::DoSetAutoKill(bool autoKill) {
  if (Slot* s = Live(*this, Manager())) s->autoKill = autoKill;
}

void TweenRef::DoSetLink(const Trackable& target) {
  if (Slot* s = Live(*this, Manager())) {
    s->linkToken = target.lifeToken();
    // The address serves as a key for finding tweens by target; the life token is stored
    // separately.
    s->linkKey = &target;
  }
}

void TweenRef::DoSetId(std::string_view id) {
  if (Slot* s = Live(*this, Manager())) s->id.assign(id);
}

void TweenRef::DoSetCallback(Callback which, std::function<void()> fn) {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  // One bit per Callback value: Complete is 3, so its bit is 8.
  const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(which));
  // Assigning to a std::function while it runs would destroy the closure being executed. The other
  // callbacks may still be replaced from inside it.
  if (s->runningCallbacks & bit) {
    Console::Warning("A tween callback can't replace itself while it runs");
    return;
  }
  switch (which) {
    case Callback::Start: s->onStart = std::move(fn); break;
    case Callback::Update: s->onUpdate = std::move(fn); break;
    case Callback::LoopComplete: s->onLoopComplete = std::move(fn); break;
    case Callback::Complete: s->onComplete = std::move(fn); break;
    case Callback::Kill: s->onKill = std::move(fn); break;
  }
}

// --- Control ---------------------------------------------------------------------------------

void TweenRef::DoKill(bool complete) {
  TweenManager* m = Manager();
  Slot* s = Live(*this, m);
  if (!s) return;
  // A nested tween skips the completion and is only killed.
  if (complete && !Nested(*s)) m->CompleteNow(m_index);
  // Completing can auto-kill the tween, so the handle is resolved again and s is not used past
  // that point.
  if (Live(*this, m)) m->KillNow(m_index, true);
}

void TweenRef::DoComplete() {
  TweenManager* m = Manager();
  if (Live(*this, m)) m->CompleteNow(m_index);
}

void TweenRef::DoPause() {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  if (Nested(*s)) {
    Console::Warning("A tween inside a sequence can't be paused on its own; pause the sequence");
    return;
  }
  s->playing = false;
}

void TweenRef::DoPlay() {
  Slot* s = Live(*this, Manager());
  if (!s) return;
  if (Nested(*s)) {
    Console::Warning("A tween inside a sequence plays with its sequence");
    return;
  }
  // Leaves the completed flag alone, so a finished tween does not become playing through this.
  s->playing = true;
}

void TweenRef::DoRestart(bool includeDelay) {
  TweenManager* m = Manager();
  if (Live(*this, m)) m->RestartNow(m_index, includeDelay);
}

// --- Sequences -------------------------------------------------------------------------------

namespace {

// The sequence being built, or null (with a warning) when it can't take more.
Slot* Building(const TweenRef& ref, TweenManager* m) {
  Slot* s = Live(ref, m);
  if (!s) return nullptr;
  // A TweenSequence can be constructed from any TweenRef, so the kind has to be checked here.
  if (s->kind != TweenManager::Kind::Sequence) return nullptr;
  if (s->begun || Nested(*s)) {
    Console::Warning("A sequence can only be built before it starts and before it joins another sequence");
    return nullptr;
  }
  return s;
}

// Length over all loops: 2 s played 3 times gives 6. A negative count is taken as one play.
double Span(const Slot& s) { return static_cast<double>(s.duration) * std::max(1, s.loops); }

}  // namespace

// Places a tween on the timeline and hands control of it to the sequence. All checks come before
// the first change, so a refused tween stays as it was.
TweenSequence& TweenSequence::Insert(float atSeconds, const TweenRef& tween) {
  TweenManager* m = Manager();
  Slot* seq = Building(*this, m);
  if (!seq) return *this;
  Slot* child = m->Resolve(tween);
  // Resolve looks the handle up in this manager, so its own manager is compared as well. Ruling
  // out the sequence itself is enough to prevent cycles, since Building has already refused a
  // sequence that has a parent.
  if (!child || tween.m_manager.lock().get() != m || tween.m_index == m_index) {
    Console::Warning("Only a live tween of the same world can join a sequence");
    return *this;
  }
  if (Nested(*child) || child->begun || child->muted) {
    Console::Warning("A tween can join a sequence only once and only before it starts");
    return *this;
  }
  if (child->loops < 0) {
    Console::Warning("An endless tween can't be part of a sequence; it plays once there");
    child->loops = 1;
  }
  // The child's delay moves into its position and is then cleared so it doesn't count twice.
  // Inserted at 1 with a delay of 0.2 and two loops of 0.5 s, it starts at 1.2 and ends at 2.2.
  double at = std::max(0.0, static_cast<double>(std::isfinite(atSeconds) ? atSeconds : 0.0f)) + child->delay;
  child->delay = 0.0f;
  child->delayLeft = 0.0;
  child->parent = m_index;
  // Undoes an earlier pause, which could not be lifted once the tween is nested.
  child->playing = true;
  m->m_needsCompact = true;  // leaves the update list: its sequence drives it

  TweenManager::Entry entry;
  entry.at = at;
  entry.child = tween.m_index;
  auto& entries = seq->entries;
  // Keeps entries sorted by time; those with equal times stay in the order they were added.
  auto pos = std::upper_bound(entries.begin(), entries.end(), at,
                              [](double t, const TweenManager::Entry& e) { return t < e.at; });
  entries.insert(pos, std::move(entry));
  // Only ever grows: a tween placed inside the existing span leaves the length unchanged.
  seq->duration = static_cast<float>(std::max(static_cast<double>(seq->duration), at + Span(*child)));
  // Includes the child's delay, so Join lines up with the moment the previous tween really starts.
  seq->lastAddedAt = at;
  return *this;
}

TweenSequence& TweenSequence::Append(const TweenRef& tween) {
  // Building runs here to read the duration and again inside Insert; a refusal stops at this
  // check, so it warns only once.
  if (Slot* seq = Building(*this, Manager())) Insert(seq->duration, tween);
  return *this;
}

TweenSequence& TweenSequence::Join(const TweenRef& tween) {
  if (Slot* seq = Building(*this, Manager())) Insert(static_cast<float>(seq->lastAddedAt), tween);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (Slot* seq = Building(*this, Manager()))
    if (std::isfinite(seconds) && seconds > 0.0f) seq->duration += seconds;
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  Slot* seq = Building(*this, Manager());
  if (!seq || !std::isfinite(seconds) || seconds <= 0.0f) return *this;
  // Shifting every entry by the same amount keeps them sorted; lastAddedAt moves along so that
  // Join still matches.
  for (auto& e : seq->entries) e.at += seconds;
  seq->duration += seconds;
  seq->lastAddedAt += seconds;
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
  if (Slot* seq = Building(*this, Manager())) InsertCallback(seq->duration, std::move(fn));
  return *this;
}

// Works like Insert but leaves lastAddedAt alone: a Join after a callback still aligns with the
// last tween. A time beyond the current end lengthens the sequence.
TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  Slot* seq = Building(*this, Manager());
  if (!seq) return *this;
  double at = std::max(0.0, static_cast<double>(std::isfinite(atSeconds) ? atSeconds : 0.0f));
  TweenManager::Entry entry;
  entry.at = at;
  entry.callback = std::move(fn);
  auto& entries = seq->entries;
  auto pos = std::upper_bound(entries.begin(), entries.end(), at,
                              [](double t, const TweenManager::Entry& e) { return t < e.at; });
  entries.insert(pos, std::move(entry));
  seq->duration = static_cast<float>(std::max(static_cast<double>(seq->duration), at));
  return *this;
}

}  // namespace Platform
