/*
 * Makes the gauge components known to the type registry and publishes their live state as one JSON
 * object. Registration pairs a name with a class, then field names with member pointers, so the
 * registry can reach those members without knowing the class. The snapshot keeps no state of its
 * own: when it runs, it looks up the current level and the gauge objects and copies their numbers
 * out. Level figures and displayed figures sit side by side, so a display that lags behind the
 * game shows up as a difference between two values.
 */
#include "ui/hud/HudModule.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/World.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/tween/TweenFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/hud/CircularFeverGauge.h"
#include "ui/hud/HUDKey.h"
#include "ui/hud/HudCanvas.h"
#include "ui/hud/KillCounter.h"
#include "ui/hud/KillGauge.h"
#include "ui/hud/MoneyBill.h"
#include "ui/hud/StarsCounter.h"
#include "ui/hud/VsDisplays.h"
#include "ui/widgets/CurrencyCounter.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

// Needs only a registry, so the types can be registered without a host or the snapshot. Names are
// plain strings: renaming a member in C++ leaves its registered name as it was, while editing the
// string changes the name the registry knows. A new designer-set member has to be added here as
// well, since nothing derives this list from the headers.
void RegisterHudTypes(TypeRegistry& t) {
  t.Register<KillCounter>("KillCounter")
      .Field("m_text", &KillCounter::m_text)
      .Field("m_shadow", &KillCounter::m_shadow);
  t.Register<KillGauge>("KillGauge")
      .Field("m_killGauge", &KillGauge::m_killGauge)
      .Field("m_KillGaugeSlider", &KillGauge::m_KillGaugeSlider)
      .Field("m_requiredKillText", &KillGauge::m_requiredKillText)
      .Field("m_nbrKillText", &KillGauge::m_nbrKillText)
      .Field("m_missingText", &KillGauge::m_missingText)
      .Field("m_missingKillAmount", &KillGauge::m_missingKillAmount)
      .Field("m_missingKillSkullCounter", &KillGauge::m_missingKillSkullCounter)
      .Field("m_lockImage", &KillGauge::m_lockImage)
      .Field("m_unlockImage", &KillGauge::m_unlockImage)
      .Field("m_nextWorld", &KillGauge::m_nextWorld);
  // Only the row and its two colours are registered. The lit count and the punch tweens are
  // working state which SetGrey rebuilds from the threat level.
  t.Register<StarsCounter>("StarsCounter")
      .Field("m_starsContainer", &StarsCounter::m_starsContainer)
      .Field("m_greyedColor", &StarsCounter::m_greyedColor)
      .Field("m_whiteColor", &StarsCounter::m_whiteColor);
  t.Register<CircularFeverGauge>("CircularFeverGauge")
      .Field("m_fillMaskImg", &CircularFeverGauge::m_fillMaskImg)
      .Field("m_fillBackColorImg", &CircularFeverGauge::m_fillBackColorImg)
      .Field("m_iconBackImg", &CircularFeverGauge::m_iconBackImg)
      .Field("m_iconAddImg", &CircularFeverGauge::m_iconAddImg)
      .Field("m_fillFXImg", &CircularFeverGauge::m_fillFXImg)
      .Field("m_feverfillImg", &CircularFeverGauge::m_feverfillImg)
      .Field("m_feverIconRawImg", &CircularFeverGauge::m_feverIconRawImg)
      .Field("m_feverIconAddRawImg", &CircularFeverGauge::m_feverIconAddRawImg)
      .Field("m_feverIconAddRectTfm", &CircularFeverGauge::m_feverIconAddRectTfm)
      .Field("m_feverTMP", &CircularFeverGauge::m_feverTMP)
      .Field("m_feverAddTxt", &CircularFeverGauge::m_feverAddTxt)
      .Field("m_iconBackColor", &CircularFeverGauge::m_iconBackColor)
      .Field("m_fillFXColor", &CircularFeverGauge::m_fillFXColor)
      .Field("m_badColor", &CircularFeverGauge::m_badColor)
      .Field("m_feverIconAddColor", &CircularFeverGauge::m_feverIconAddColor)
      .Field("m_feverAddTxtColor", &CircularFeverGauge::m_feverAddTxtColor)
      .Field("m_fillColorGradient", &CircularFeverGauge::m_fillColorGradient)
      .Field("m_gaugeDecreaseOnTime", &CircularFeverGauge::m_gaugeDecreaseOnTime)
      .Field("m_gaugeDecreaseSpeed", &CircularFeverGauge::m_gaugeDecreaseSpeed)
      .Field("m_colorizeIcon", &CircularFeverGauge::m_colorizeIcon)
      .Field("m_incCountToMaxFill", &CircularFeverGauge::m_incCountToMaxFill)
      .Field("m_fillTweenDuration", &CircularFeverGauge::m_fillTweenDuration)
      .Field("m_fillTweenEase", &CircularFeverGauge::m_fillTweenEase)
      .Field("m_feverDuration", &CircularFeverGauge::m_feverDuration)
      .Field("m_feedOnKill", &CircularFeverGauge::m_feedOnKill);
  // MoneyBill::Init overwrites m_counter at each launch, so a registered value for it lasts only
  // until then. The curve and the length are not touched by Init and hold for each flight of a
  // reused bill.
  t.Register<MoneyBill>("MoneyBill")
      .Field("m_counter", &MoneyBill::m_counter)
      .Field("m_speedCurve", &MoneyBill::m_speedCurve)
      .Field("m_animationLength", &MoneyBill::m_animationLength);
  t.Register<HUDKey>("HUDKey")
      .Field("m_keyImg", &HUDKey::m_keyImg)
      .Field("m_showPS", &HUDKey::m_showPS)
      .Field("m_keyCurve", &HUDKey::m_keyCurve);
  // The fields shared by both versus displays are registered once under the base's name.
  // VsPlayerGauge and VsPlayerInfo below refer to that name in Inherit, so the string has to stay
  // the same in all three places.
  t.RegisterBase<VsDisplay>("VsDisplay")
      .Field("m_nameTexts", &VsDisplay::m_nameTexts)
      .Field("m_rankTexts", &VsDisplay::m_rankTexts)
      .Field("m_scoreTexts", &VsDisplay::m_scoreTexts)
      .Field("m_burstPS", &VsDisplay::m_burstPS)
      .Field("m_gradientFx", &VsDisplay::m_gradientFx)
      .Field("m_gradientFxX", &VsDisplay::m_gradientFxX);
  t.Register<VsPlayerGauge>("VsPlayerGauge")
      .Inherit<VsDisplay>("VsDisplay")
      .Field("m_playerGaugeRctTfm", &VsPlayerGauge::m_playerGaugeRctTfm);
  t.Register<VsPlayerInfo>("VsPlayerInfo")
      .Inherit<VsDisplay>("VsDisplay")
      .Field("m_playerInfoRectTfmArray", &VsPlayerInfo::m_playerInfoRectTfmArray)
      .Field("m_playerInfoPosArray", &VsPlayerInfo::m_playerInfoPosArray);
  // Covers the designer-set members only. The shown flag, money, opponent score, bill pool and
  // subscriptions stay out because they belong to a running level.
  t.Register<HudCanvas>("HudCanvas")
      .Field("m_canvas", &HudCanvas::m_canvas)
      .Field("m_group", &HudCanvas::m_group)
      .Field("m_killCounter", &HudCanvas::m_killCounter)
      .Field("m_stars", &HudCanvas::m_stars)
      .Field("m_feverGauge", &HudCanvas::m_feverGauge)
      .Field("m_moneyCounter", &HudCanvas::m_moneyCounter)
      .Field("m_moneyIcon", &HudCanvas::m_moneyIcon)
      .Field("m_billLayer", &HudCanvas::m_billLayer)
      .Field("m_hudKeys", &HudCanvas::m_hudKeys)
      .Field("m_vsGauge", &HudCanvas::m_vsGauge)
      .Field("m_billPoolSize", &HudCanvas::m_billPoolSize)
      .Field("m_opponentKillInterval", &HudCanvas::m_opponentKillInterval);
}

// Registers the types first, then the snapshot. The callback holds the host by reference and runs
// later, so the host has to outlive it.
void RegisterHudModule(Host& host) {
  RegisterHudTypes(host.types());
  host.AddSnapshot("hud", [&host] {
    json j = json::object();
    GameManager* gm = GameManager::Instance();
    // Looked up afresh in each snapshot, because the level can change or be absent between two
    // calls. Without a game manager or a level the four level figures below are 0, so a reader
    // finds these keys in either case.
    Level* l = gm ? gm->level() : nullptr;
    j["kills"] = l ? l->peopleKilled : 0;
    j["needed"] = l ? l->killsNeeded : 0;
    j["money"] = l ? l->softCurrencyCollected : 0;
    j["keys"] = l ? l->keyCollected : 0;
    // Comes from the application's data and not from the level, so it is reported even when no
    // level exists and can differ from "keys".
    j["savedKeys"] = ApplicationManager::datas().keyCount();
    World& w = host.world();
    // These four keys exist only while a HudCanvas is found. A missing "shown" therefore means
    // that there is no canvas, whereas false means that one exists but is hidden.
    if (HudCanvas* hud = w.FindObjectOfType<HudCanvas>()) {
      j["shown"] = hud->shown();
      // The canvas's own running figure, separate from the level's total under "money"; the two
      // need not agree at a given moment.
      j["moneyShown"] = hud->moneyShown();
      j["billsFlying"] = hud->billsFlying();
      j["opponent"] = hud->opponentScore();
    }
    // Searched for on its own and not through the canvas's reference, so the fever keys can appear
    // without a HudCanvas, and be absent with one.
    if (CircularFeverGauge* f = w.FindObjectOfType<CircularFeverGauge>()) {
      j["fever"] = f->fill();
      j["feverActive"] = f->feverModeActive();
    }
    // The number of stars lit by the last SetGrey pass, which is what is displayed, not the
    // level's threat level itself.
    if (StarsCounter* s = w.FindObjectOfType<StarsCounter>()) j["stars"] = s->litStars();
    return j;
  });
}

}  // namespace Nubra
