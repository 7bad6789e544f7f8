/*
 * Collects the static type descriptions of the sponsor, events, contact, asset bundle and sound
 * components and adds them to the type registry in one pass.
 */
#include "app/engagement/PromoTypes.h"

#include "app/engagement/AssetBundleManager.h"
#include "app/engagement/ContactUs.h"
#include "app/engagement/EventsAndPromos.h"
#include "app/engagement/EventsItem.h"
#include "app/engagement/EventsListView.h"
#include "app/engagement/SoundButton.h"
#include "app/engagement/SoundManager.h"
#include "app/engagement/SponsoredAdItem.h"
#include "app/engagement/SponsoredAdsManager.h"

namespace velto {

void PromoTypes::Register() {
    // The list holds addresses, so the registry is handed the StaticType objects themselves, not
    // copies made for the loop.
    for (const TypeInfo* type :
         {&SponsoredAdItem::StaticType(), &SponsoredAdsManager::StaticType(), &EventsItem::StaticType(),
          &EventsListView::StaticType(), &EventsAndPromos::StaticType(), &ContactUs::StaticType(),
          &AssetBundleManager::StaticType(), &SoundButton::StaticType(), &SoundManager::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
