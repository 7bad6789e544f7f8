/*
 * Drives one button through two states: the first press takes a snapshot of the fields and unlocks
 * three of them, the next compares against the snapshot, validates and sends the record in a query
 * string. The answer ends in OnTextDownloaded, which either stores the sent record in
 * AccountsManager or puts the stored one back into the fields. _inEditMode keeps incoming records
 * from overwriting what the user types, and _isSaving holds back a second request until the first
 * is answered. Edit has to come before Save(true), because the snapshot decides which values count
 * as changed.
 */
#include "app/accounts/AccountDetailsManager.h"

#include "app/accounts/AccountRules.h"
#include "app/accounts/AccountsManager.h"
#include "app/net/UrlEncode.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"

namespace velto {

namespace {

std::string TextOf(const Ref<InputField>& field) { return field ? field->GetText() : std::string(); }

void Put(const Ref<InputField>& field, const std::string& text) {
    if (field) field->SetText(text);
}

}  // namespace

void AccountDetailsManager::OnEnable() {
    // A save can outlast a closed overlay, so reopening tells the user it is still running.
    SetResponse(_isSaving ? SAVING : "");
    UpdateAccountDetails();
    if (AccountsManager* accounts = AccountsManager::Instance())
        _currentGender = accounts->CurrentAccountDetailsInfo()._gender;
    // The mode survives closing too, so read-only state and background are applied again to match
    // it.
    SetInteractableState(_inEditMode, _inEditMode ? _editModeSprite : nullptr);
}

void AccountDetailsManager::OnRecordChanged() {
    // A refresh now would overwrite typed text, or swap the values being saved for the older
    // record.
    if (_inEditMode || _isSaving) return;
    UpdateAccountDetails();
    if (AccountsManager* accounts = AccountsManager::Instance())
        _currentGender = accounts->CurrentAccountDetailsInfo()._gender;
}

void AccountDetailsManager::SetResponse(const std::string& text) {
    if (_response) _response->SetText(text);
}

void AccountDetailsManager::UpdateAccountDetails() {
    AccountsManager* accounts = AccountsManager::Instance();
    if (!accounts) return;
    const AccountDetailsInfo& info = accounts->CurrentAccountDetailsInfo();
    Put(_usernameField, info._username);
    Put(_fNameField, info._fName);
    Put(_lNameField, info._lName);
    Put(_emailField, info._email);
    Put(_mobileField, info._mobile);
}

AccountDetailsManager::FieldValues AccountDetailsManager::GetCurrentTextFieldValues() const {
    // The values are matched by position, so this order must follow the members of FieldValues:
    // first name, last name, user name, e-mail, mobile.
    return {TextOf(_fNameField), TextOf(_lNameField), TextOf(_usernameField), TextOf(_emailField), TextOf(_mobileField)};
}

bool AccountDetailsManager::CheckIfTheresChangesMade() const {
    return GetCurrentTextFieldValues() != _currentTextFieldValues;
}

void AccountDetailsManager::SetInteractableState(bool state, const SpritePtr& spriteToUse) {
    for (const Ref<InputField>* field : {&_fNameField, &_lNameField, &_mobileField}) {
        if (!*field) continue;
        (*field)->SetReadOnly(!state);
        if (!state) (*field)->DeactivateInputField();
        if (auto* image = (*field)->GetNode()->GetComponent<Image>()) {
            image->SetSprite(spriteToUse);
            // A null sprite turns the background image off altogether, as happens when Save leaves
            // edit mode.
            image->SetEnabled(spriteToUse != nullptr);
        }
    }
    for (const Ref<InputField>* field : {&_usernameField, &_emailField})
        if (*field) (*field)->SetReadOnly(true);
}

void AccountDetailsManager::Edit() {
    // This snapshot is the baseline for CheckIfTheresChangesMade, and RecordToSave uses it to tell
    // edited fields from untouched ones.
    _currentTextFieldValues = GetCurrentTextFieldValues();
    if (_saveOrEditText) _saveOrEditText->SetText("SAVE");
    SetInteractableState(true, _editModeSprite);
    _inEditMode = true;
}

void AccountDetailsManager::SaveOrEditAccountDetails() {
    // Until the answer comes, a new edit would be dropped or be called saved by the earlier answer.
    if (_isSaving) return;
    if (!_inEditMode) {
        Edit();
        return;
    }
    // With nothing changed there is nothing to send, so Save(false) only leaves edit mode.
    if (!CheckIfTheresChangesMade()) {
        Save(false);
        return;
    }
    const FieldValues values = GetCurrentTextFieldValues();
    // The overlay never lets the user name change, so the rule binds only a changed one: a user whose name is
    // short can still save the rest.
    if (values.username != _currentTextFieldValues.username && AccountRules::CharacterCount(values.username) <= 5) {
        SetResponse(SHORT_USERNAME);
        return;
    }
    // Returning here, as in the check above, keeps edit mode and the typed text, so the user can
    // correct a field and press again.
    if (values.fName.empty() || values.lName.empty() || values.email.empty() || values.mobileField.empty()) {
        SetResponse(INCOMPLETE);
        return;
    }
    Save(true);
}

void AccountDetailsManager::Save(bool shouldSubmit) {
    SetResponse({});
    if (_saveOrEditText) _saveOrEditText->SetText("EDIT");
    SetInteractableState(false, nullptr);
    _inEditMode = false;
    if (!shouldSubmit || _isSaving) return;

    // Fixed before sending, so what is stored on success is exactly what was sent, whatever the
    // fields show by then.
    _pendingRecord = RecordToSave(GetCurrentTextFieldValues());
    const AccountDetailsInfo& r = _pendingRecord;
    const std::string url = AppSettings::Expand(_updateUserUrl) + "token=" + UrlEncode(Util::CurrentTokenId()) +
                            "&fname=" + UrlEncode(r._fName) + "&lname=" + UrlEncode(r._lName) +
                            "&email=" + UrlEncode(r._email) + "&uname=" + UrlEncode(r._username) +
                            "&mobile=" + UrlEncode(r._mobile) + "&gender=" + std::to_string(r._gender);
    // Flag and message are set before the request starts, so even an answer delivered at once
    // would still clear the one and replace the other.
    _isSaving = true;
    SetResponse(SAVING);
    // The request can outlast this component, so the callback tests the reference before using it.
    Ref<AccountDetailsManager> self = this;
    auto done = [self](const std::string& text) {
        if (self) self->OnTextDownloaded(text);
    };
    if (VeltoWebRequest* service = VeltoWebRequest::Instance())
        service->Request(url, done);
    else
        Platform::Http().GetText(url, [done](HttpResponse r) {
            // An error gets the failure prefix here, so OnTextDownloaded can treat both routes
            // alike.
            done(r.Ok() ? r.body : std::string(VeltoWebRequest::FAILURE_PREFIX) + r.error);
        });
}

AccountDetailsInfo AccountDetailsManager::RecordToSave(const FieldValues& values) const {
    // A field the user left as it was is sent as the record holds it: the fields keep 120 characters at most,
    // and a value cut to fit must not be saved back cut.
    AccountsManager* accounts = AccountsManager::Instance();
    AccountDetailsInfo record = accounts ? accounts->CurrentAccountDetailsInfo() : AccountDetailsInfo{};
    const FieldValues& before = _currentTextFieldValues;
    // Example: the record holds a name of 150 characters and the field shows 120. Left alone,
    // typed equals shown and all 150 are sent; after any edit the typed text is sent instead.
    auto pick = [](const std::string& typed, const std::string& shown, const std::string& kept) {
        return typed == shown ? kept : typed;
    };
    record._username = pick(values.username, before.username, record._username);
    record._fName = pick(values.fName, before.fName, record._fName);
    record._lName = pick(values.lName, before.lName, record._lName);
    record._email = pick(values.email, before.email, record._email);
    record._mobile = pick(values.mobileField, before.mobileField, record._mobile);
    record._gender = _currentGender;
    return record;
}

void AccountDetailsManager::OnTextDownloaded(const std::string& text) {
    // Cleared first, because SetCurrentAccountDetailsInfo below can call back into
    // OnRecordChanged, which does nothing while a save is marked as running.
    _isSaving = false;
    AccountsManager* accounts = AccountsManager::Instance();
    if (AccountRules::ContainsSuccess(text)) {
        SetResponse(SAVED);
        if (accounts) accounts->SetCurrentAccountDetailsInfo(_pendingRecord);
        if (!_inEditMode) UpdateAccountDetails();  // reopened meanwhile, the fields showed the older record
        return;
    }
    if (VeltoWebRequest::IsFailure(text)) Log::Info("AccountDetails: the update request failed: " + text);
    // Only an answer containing "Invalid" is shown in the backend's own words; markup, failure
    // texts and anything else get the general message.
    SetResponse(AccountRules::IsWordedRefusal(text) ? std::string(AccountRules::Trim(text)) : SAVE_FAILED);
    if (!_inEditMode) UpdateAccountDetails();  // the record still holds what the backend has
}

}  // namespace velto
