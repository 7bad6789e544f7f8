/*
 * Adds the notification, scanner, scan history and raffle animation components to the type
 * registry, walking a fixed list of their static type descriptions. Nothing is created here; the
 * components come into being later, when something asks for them by type.
 */
#include "app/engagement/RaffleTypes.h"

#include "app/engagement/Ball.h"
#include "app/engagement/BallAnimationController.h"
#include "app/engagement/ConfettiParticleSystemExampleScript.h"
#include "app/engagement/InAppNotificationItem.h"
#include "app/engagement/NotificationManager.h"
#include "app/engagement/Notifications.h"
#include "app/engagement/NotificationsItem.h"
#include "app/engagement/NotificationsListView.h"
#include "app/engagement/QRCodeEntry.h"
#include "app/engagement/QRCodeManager.h"
#include "app/engagement/RaffleLoadingAnimator.h"
#include "app/engagement/ScanHistoryItem.h"
#include "app/engagement/ScanHistoryPage.h"
#include "app/engagement/TestDB.h"

namespace velto {

void RaffleTypes::Register() {
    // Pointers are used because an initializer list cannot hold references. A new component of
    // this group needs both its include above and an entry in this list.
    for (const TypeInfo* type :
         {&NotificationManager::StaticType(), &Notifications::StaticType(), &NotificationsItem::StaticType(),
          &NotificationsListView::StaticType(),
          &InAppNotificationItem::StaticType(), &QRCodeEntry::StaticType(), &QRCodeManager::StaticType(), &ScanHistoryPage::StaticType(),
          &ScanHistoryItem::StaticType(), &BallAnimationController::StaticType(), &Ball::StaticType(),
          &ConfettiParticleSystemExampleScript::StaticType(), &RaffleLoadingAnimator::StaticType(),
          &TestDB::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
