#pragma once
// The cloud raffle store's test client: it holds a database client, identity credentials and a functions
// client, and sends nothing. Its keys come from settings that are empty unless a deployment sets them.

#include <memory>

#include "engine/core/Core.h"
#include "engine/platform/CloudClients.h"

namespace velto {

class TestDB final : public Component {
public:
    void EnterRaffle();

    static const DynamoDbClient* DbClient() { return _dbClient.get(); }
    const CognitoIdentityCredentials* Credentials() const { return _credentials.get(); }
    const LambdaClient* Functions() const { return _lambda.get(); }

protected:
    void Awake() override;

private:
    static inline std::unique_ptr<DynamoDbClient> _dbClient;  // one for the process
    std::unique_ptr<CognitoIdentityCredentials> _credentials;
    std::unique_ptr<LambdaClient> _lambda;

    VELTO_COMPONENT(TestDB, Component, METHODS(EnterRaffle));
};

}  // namespace velto
