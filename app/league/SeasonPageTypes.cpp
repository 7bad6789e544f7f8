/*
 * Hands the season pages' component types to the type registry in one loop.
 */
#include "app/league/SeasonPageTypes.h"

#include "app/league/PlayerInfoPage.h"
#include "app/league/Schedule.h"
#include "app/league/ScheduleItem.h"
#include "app/league/ScheduleMatchItem.h"
#include "app/league/StatLeaders.h"
#include "app/league/StatLeadersButton.h"
#include "app/league/TransactionItem.h"
#include "app/league/Transactions.h"
#include "app/league/TransactionsListView.h"

namespace velto {

void SeasonPageTypes::Register() {
    // Naming each StaticType() here is what makes the program refer to these classes; a new
    // component of these pages needs its own entry, or layouts cannot create it by name.
    for (const TypeInfo* type : {&Schedule::StaticType(), &ScheduleItem::StaticType(), &ScheduleMatchItem::StaticType(),
                                 &Transactions::StaticType(), &TransactionItem::StaticType(), &TransactionsListView::StaticType(),
                                 &PlayerInfoPage::StaticType(), &StatLeaders::StaticType(),
                                 &StatLeadersButton::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
