/*
 * Hands the type descriptions of the live components to the type registry in one pass.
 */
#include "app/live/LiveTypes.h"

#include "app/live/GameRecap.h"
#include "app/live/GameRecapItem.h"
#include "app/live/LiveGameLayout.h"
#include "app/live/LiveGameManager.h"
#include "app/live/PlayByPlay.h"
#include "app/live/PlayByPlayButton.h"
#include "app/live/VeltoGameItem.h"
#include "app/live/VeltoGames.h"
#include "app/live/VeltoLive.h"

namespace velto {

void LiveTypes::Register() {
    // A new live component has to be added to this list, or scene and prefab files could not
    // create it by name through this registration.
    for (const TypeInfo* type :
         {&LiveGameManager::StaticType(), &LiveGameLayout::StaticType(), &PlayByPlayButton::StaticType(),
          &VeltoLive::StaticType(), &PlayByPlay::StaticType(), &GameRecap::StaticType(),
          &GameRecapItem::StaticType(), &VeltoGames::StaticType(), &VeltoGameItem::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
