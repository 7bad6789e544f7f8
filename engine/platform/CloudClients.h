#pragma once
// Client objects for the outside services the raffle's test client names: an Amazon DynamoDB client with
// static credentials, Amazon Cognito identity credentials for an identity pool, and an AWS Lambda client.
// They hold their configuration and send nothing; no request code exists behind them. No keys ship with the
// app: the static credentials come from settings that are empty by default.
//
// A secret never leaves in a readable form by accident: its string and stream forms say only whether it is
// set, and the log lines these objects write name regions and pools, never a key.

#include <iosfwd>
#include <utility>
#include <string>

namespace velto {

// The names the raffle's test client uses (its regions and identity pool) and the settings its keys come from.
struct CloudDefaults {
    static constexpr const char* DATABASE_REGION = "ap-southeast-1";
    static constexpr const char* IDENTITY_POOL = "Velto_AR";
    static constexpr const char* IDENTITY_REGION = "ap-southeast-1";
    static constexpr const char* FUNCTIONS_REGION = "us-east-1";
    static constexpr const char* ACCESS_KEY_ID_SETTING = "CloudAccessKeyId";
    static constexpr const char* SECRET_ACCESS_KEY_SETTING = "CloudSecretAccessKey";
};

// A text that must stay out of logs, screens and test output.
class CloudSecret {
public:
    CloudSecret() = default;
    explicit CloudSecret(std::string value) : _value(std::move(value)) {}

    bool Empty() const { return _value.empty(); }
    // Only for the code that would sign a request; nothing here does.
    const std::string& Reveal() const { return _value; }
    // "(not set)" or "(set, hidden)".
    std::string ToString() const;

private:
    std::string _value;
};

std::ostream& operator<<(std::ostream& out, const CloudSecret& secret);

// An access key id (20 characters) and a secret access key (40 characters).
struct StaticCloudCredentials {
    std::string accessKeyId;
    CloudSecret secretAccessKey;

    bool Empty() const { return accessKeyId.empty() && secretAccessKey.Empty(); }
    // Whether both are there at the lengths the service issues.
    bool WellFormed() const;
    // Says what is set, never a key: "access key id (set), secret access key (set, hidden)".
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& out, const StaticCloudCredentials& credentials);

class DynamoDbClient {
public:
    DynamoDbClient(std::string region, StaticCloudCredentials credentials);

    const std::string& Region() const { return _region; }
    const StaticCloudCredentials& Credentials() const { return _credentials; }
    bool HasCredentials() const { return !_credentials.Empty(); }

private:
    std::string _region;
    StaticCloudCredentials _credentials;
};

class CognitoIdentityCredentials {
public:
    CognitoIdentityCredentials(std::string identityPoolId, std::string region);

    const std::string& IdentityPoolId() const { return _identityPoolId; }
    const std::string& Region() const { return _region; }

private:
    std::string _identityPoolId;
    std::string _region;
};

class LambdaClient {
public:
    explicit LambdaClient(std::string region);

    const std::string& Region() const { return _region; }

private:
    std::string _region;
};

}  // namespace velto
