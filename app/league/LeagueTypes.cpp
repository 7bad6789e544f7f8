/*
 * Hands the static type descriptions of the league components to the type registry. The explicit
 * list is also what makes the program refer to each of these types, so a component that only a
 * scene or prefab names is still found.
 */
#include "app/league/LeagueTypes.h"

#include "app/league/DropdownAdapter.h"
#include "app/league/DropdownItem.h"
#include "app/league/PlayerItem.h"
#include "app/league/PlayerSort.h"
#include "app/league/Players.h"
#include "app/league/PlayersListView.h"
#include "app/league/PlayersTabButton.h"
#include "app/league/Standings.h"
#include "app/league/StandingsItem.h"
#include "app/league/StandingsTabButton.h"
#include "app/league/StandingsTeamItem.h"
#include "app/league/StatLeadersTab.h"
#include "app/league/TabButton.h"
#include "app/league/TeamItem.h"
#include "app/league/Teams.h"
#include "app/league/TeamsTab.h"
#include "app/league/TeamsTabButton.h"

namespace velto {

// A new league component that scenes create by name needs its header included above and its
// StaticType added to this list. The list holds pointers because an initializer list cannot hold
// references; each is dereferenced again for the registry.
void LeagueTypes::Register() {
    for (const TypeInfo* type :
         {&TabButton::StaticType(), &ColorTabButton::StaticType(), &StandingsTabButton::StaticType(),
          &TeamsTabButton::StaticType(), &PlayersTabButton::StaticType(), &StatLeadersTab::StaticType(),
          &TeamsTab::StaticType(), &DropdownAdapter::StaticType(), &DropdownItem::StaticType(),
          &PlayerItem::StaticType(), &PlayerSort::StaticType(), &Players::StaticType(), &PlayersListView::StaticType(),
          &TeamItem::StaticType(),
          &Teams::StaticType(), &StandingsTeamItem::StaticType(), &StandingsItem::StaticType(),
          &Standings::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
