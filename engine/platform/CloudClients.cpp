/*
 * Builds the log text for cloud settings and clients without showing a key. The masking rests on
 * the two ToString methods: the stream operators and the DynamoDB constructor go through them, so
 * a change there changes what reaches the log.
 */
#include "engine/platform/CloudClients.h"

#include <ostream>

#include "engine/core/Log.h"

namespace velto {

std::string CloudSecret::ToString() const { return _value.empty() ? "(not set)" : "(set, hidden)"; }

std::ostream& operator<<(std::ostream& out, const CloudSecret& secret) { return out << secret.ToString(); }

// Compares lengths alone; a pair that passes may still be refused by the service.
bool StaticCloudCredentials::WellFormed() const {
    return accessKeyId.size() == 20 && secretAccessKey.Reveal().size() == 40;
}

std::string StaticCloudCredentials::ToString() const {
    return std::string("access key id ") + (accessKeyId.empty() ? "(not set)" : "(set)") + ", secret access key " +
           secretAccessKey.ToString();
}

std::ostream& operator<<(std::ostream& out, const StaticCloudCredentials& credentials) {
    return out << credentials.ToString();
}

DynamoDbClient::DynamoDbClient(std::string region, StaticCloudCredentials credentials)
    : _region(std::move(region)), _credentials(std::move(credentials)) {
    // Reads the members, as the parameters were moved from above. Having no credentials at all is
    // a normal state and brings no warning below, while a key id without its secret does.
    Log::Info("Cloud: DynamoDB client for " + _region + ", static credentials: " + _credentials.ToString());
    // Only lengths are checked: the values are no business of a log.
    if (!_credentials.Empty() && !_credentials.WellFormed())
        Log::Warning("Cloud: the static credentials are not a 20-character key id and a 40-character secret");
}

CognitoIdentityCredentials::CognitoIdentityCredentials(std::string identityPoolId, std::string region)
    : _identityPoolId(std::move(identityPoolId)), _region(std::move(region)) {
    Log::Info("Cloud: Cognito identity credentials for the pool " + _identityPoolId + " in " + _region);
}

LambdaClient::LambdaClient(std::string region) : _region(std::move(region)) {
    Log::Info("Cloud: Lambda client for " + _region);
}

}  // namespace velto
