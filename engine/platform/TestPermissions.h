#pragma once
// Permissions for tests: the same rules as the device, remembered in memory. The test sets what was answered
// before (`SetState`) and what the person answers (`AnswerWith`); without a scripted answer a question stays
// open until `Answer` (or `Dismiss`).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Permissions.h"

namespace velto {

class TestPermissions final : public Permissions {
public:
    using Permissions::Permissions;

    void SetState(const std::string& permission, PermissionState state) { _states[permission] = state; }
    PermissionState StateOf(const std::string& permission) const {
        auto it = _states.find(permission);
        return it == _states.end() ? PermissionState::NotAsked : it->second;
    }
    // Every later question is answered so, at the start of the next frame; nothing: questions wait.
    void AnswerWith(std::optional<PermissionAnswer> answer) { _scripted = answer; }
    // Answers the open question now (the person tapped).
    void Answer(const std::string& permission, PermissionAnswer answer) { Answered(permission, answer); }
    void Dismiss(const std::string& permission) { Answered(permission, PermissionAnswer::Denied, false); }

    // The permissions the person was asked about, in order.
    const std::vector<std::string>& Questions() const { return _questions; }

protected:
    PermissionState State(const std::string& permission) override { return StateOf(permission); }
    void Remember(const std::string& permission, PermissionState state) override { _states[permission] = state; }
    void Ask(const std::string& permission) override {
        _questions.push_back(permission);
        if (!_scripted) return;
        const PermissionAnswer answer = *_scripted;
        PostWork([this, permission, answer] { Answered(permission, answer); });
    }

private:
    std::map<std::string, PermissionState> _states;
    std::optional<PermissionAnswer> _scripted;
    std::vector<std::string> _questions;
};

}  // namespace velto
