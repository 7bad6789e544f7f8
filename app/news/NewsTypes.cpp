/*
 * Hands the type records of the news components to the TypeRegistry in one pass.
 */
#include "app/news/NewsTypes.h"

#include "app/news/BaseLineManager.h"
#include "app/news/InLineAdItem.h"
#include "app/news/Latest.h"
#include "app/news/LatestTabButton.h"
#include "app/news/NewsIncrementalItemFetch.h"
#include "app/news/NewsItem.h"
#include "app/news/NewsManager.h"
#include "app/news/Social.h"
#include "app/news/SocialTabButton.h"

namespace velto {

void NewsTypes::Register() {
    // A new component of these pages needs its StaticType in this list before scene files can
    // create it; Register has to run before such a scene is loaded.
    for (const TypeInfo* type :
         {&Latest::StaticType(), &LatestTabButton::StaticType(), &SocialTabButton::StaticType(),
          &NewsIncrementalItemFetch::StaticType(), &NewsManager::StaticType(), &NewsItem::StaticType(),
          &BaseLineManager::StaticType(), &InLineAdItem::StaticType(), &Social::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
