#pragma once
// The progression screens' module: the shop with its preview rig, the chest room and the
// bonus cards, the settings and rating popups; their scenario steps (shop_tab, shop_page,
// drag, rate_prompt) and the "shop", "chests", "cards" and "settings" snapshots.
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

void RegisterMetaScreenTypes(Platform::TypeRegistry& types);
void RegisterMetaScreensModule(Platform::Host& host);

}  // namespace Nubra
