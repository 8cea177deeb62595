/*
 * Makes the visual components known to a host's type registry and connects image drawing to the
 * renderer. Each component is registered under a string name together with the fields that may be
 * set by name, so these strings must match the data that uses them. State that components work out
 * for themselves is left unregistered. Registration happens for each host passed in, whereas the
 * draw subscription is made once for the whole process.
 */
#include "gameplay/visual/VisualModule.h"

#include "gameplay/visual/FXColorChanger.h"
#include "gameplay/visual/NubraImage.h"
#include "gameplay/visual/NubraSprite.h"
#include "gameplay/visual/SmallAnimations.h"
#include "platform/host/Host.h"
#include "platform/render/Renderer.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/tween/TweenFields.h"

namespace Nubra {

using namespace Platform;

void RegisterVisualModule(Host& host) {
  auto& t = host.types();
  t.Register<FXColorChanger>("FXColorChanger")
      .Field("m_targetColor", &FXColorChanger::m_targetColor)
      .Field("m_fxList", &FXColorChanger::m_fxList);
  t.Register<NubraImage>("NubraImage")
      .Field("m_color", &NubraImage::m_color)
      .Field("m_sprite", &NubraImage::m_sprite)
      .Field("m_spriteUV", &NubraImage::m_spriteUV)
      .Field("m_spritePadding", &NubraImage::m_spritePadding)
      .Field("m_spriteSize", &NubraImage::m_spriteSize)
      .Field("m_type", &NubraImage::m_type)
      .Field("m_preserveAspect", &NubraImage::m_preserveAspect)
      .Field("m_rect", &NubraImage::m_rect)
      .Field("m_pivot", &NubraImage::m_pivot)
      .Field("m_drawInOverlay", &NubraImage::m_drawInOverlay)
      .Field("outlineColor", &NubraImage::outlineColor)
      .Field("hueShift", &NubraImage::hueShift)
      .Field("saturation", &NubraImage::saturation)
      .Field("value", &NubraImage::value)
      .Field("grayscale", &NubraImage::grayscale)
      .Field("gradientType", &NubraImage::gradientType)
      .Field("gradientColor", &NubraImage::gradientColor);
  // The five fields carry the same names as the matching adjustments on NubraImage.
  t.Register<NubraCanvasGroup>("NubraCanvasGroup")
      .Field("outlineColor", &NubraCanvasGroup::outlineColor)
      .Field("hueShift", &NubraCanvasGroup::hueShift)
      .Field("saturation", &NubraCanvasGroup::saturation)
      .Field("value", &NubraCanvasGroup::value)
      .Field("grayscale", &NubraCanvasGroup::grayscale);
  // OnCreate sends whatever these fields hold to the material through WriteAll. After that a
  // change to a field alone has no effect on the material; it has to go through the setters. The
  // renderer is not listed because propertyBlock() finds it.
  t.Register<NubraSpriteRenderer>("NubraSpriteRenderer")
      .Field("color", &NubraSpriteRenderer::color)
      .Field("hueShift", &NubraSpriteRenderer::hueShift)
      .Field("saturation", &NubraSpriteRenderer::saturation)
      .Field("value", &NubraSpriteRenderer::value)
      .Field("grayscale", &NubraSpriteRenderer::grayscale);
  // The sprite list is not a registered field, so a group set up through these fields collects its
  // sprites from its children in OnCreate. Field changes made later are noticed by the comparison
  // in Apply.
  t.Register<NubraSpriteGroup>("NubraSpriteGroup")
      .Field("color", &NubraSpriteGroup::color)
      .Field("hueShift", &NubraSpriteGroup::hueShift)
      .Field("saturation", &NubraSpriteGroup::saturation)
      .Field("value", &NubraSpriteGroup::value)
      .Field("grayscale", &NubraSpriteGroup::grayscale);
  // startIntensity is left out because OnStart reads it from the light.
  t.Register<LightTimer>("LightTimer").Field("lifetime", &LightTimer::lifetime);
  t.Register<LookAt>("LookAt");
  // OnFrame blends only the first two entries of `colors` and does nothing with fewer than two.
  // `img` may stay unset, as Apply then looks for an image on the same object.
  t.Register<AutoAnimateColor>("AutoAnimateColor")
      .Field("img", &AutoAnimateColor::img)
      .Field("colors", &AutoAnimateColor::colors)
      .Field("curve", &AutoAnimateColor::curve)
      .Field("speed", &AutoAnimateColor::speed)
      .Field("m_curveWrap", &AutoAnimateColor::m_curveWrap);
  // The derived class adds no members, so it takes its fields from the registration above.
  t.Register<AutoAnimateRawImgColor>("AutoAnimateRawImgColor").Inherit<AutoAnimateColor>("AutoAnimateColor");
  // Move does nothing unless m_target is set and m_localPoses has at least two entries; entries
  // after the second are not used. m_currentPause is absent because OnEnable overwrites it.
  t.Register<AutoMoveGameObject>("AutoMoveGameObject")
      .Field("m_delay", &AutoMoveGameObject::m_delay)
      .Field("m_pause", &AutoMoveGameObject::m_pause)
      .Field("m_duration", &AutoMoveGameObject::m_duration)
      .Field("m_ease", &AutoMoveGameObject::m_ease)
      .Field("m_target", &AutoMoveGameObject::m_target)
      .Field("m_localPoses", &AutoMoveGameObject::m_localPoses)
      .Field("m_Yoyo", &AutoMoveGameObject::m_Yoyo);
  static bool hooked = false;  // process-wide hook: once however many hosts a process makes
  if (!hooked) {
    hooked = true;
    // The handler captures nothing and ignores the world it is given, so one subscription serves
    // every host. A second one would run DrawNubraImages twice for the same draw event.
    Renderer::onDraw2D().Subscribe([](World&, DrawList2D& list) { DrawNubraImages(list); });
  }
}

}  // namespace Nubra
