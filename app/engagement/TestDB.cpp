/*
 * Prepares the cloud clients in two independent steps: waking builds the one shared by the process
 * from two settings, while entering the raffle builds the pair owned by this component.
 */
#include "app/engagement/TestDB.h"

#include "app/shell/AppSettings.h"

namespace velto {

void TestDB::Awake() {
    StaticCloudCredentials keys{AppSettings::Get(CloudDefaults::ACCESS_KEY_ID_SETTING),
                                CloudSecret(AppSettings::Get(CloudDefaults::SECRET_ACCESS_KEY_SETTING))};
    if (!keys.Empty() && !keys.WellFormed()) Log::Warning("TestDB: the cloud keys are not well formed: " + keys.ToString());
    // Moves the keys away, so the check above has to come first.
    _dbClient = std::make_unique<DynamoDbClient>(CloudDefaults::DATABASE_REGION, std::move(keys));
}

void TestDB::EnterRaffle() {
    _credentials = std::make_unique<CognitoIdentityCredentials>(CloudDefaults::IDENTITY_POOL, CloudDefaults::IDENTITY_REGION);
    _lambda = std::make_unique<LambdaClient>(CloudDefaults::FUNCTIONS_REGION);
}

}  // namespace velto
