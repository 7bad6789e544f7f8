#pragma once
// The account details overlay: the profile record in five fields, edited and saved in place (first name,
// last name and mobile are editable; user name and e-mail never are). A save the backend refuses or that
// fails says so and puts the record's values back, so the fields never show unsaved values as saved.

#include <string>

#include "app/accounts/AccountDetailsInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class AccountDetailsManager final : public Component {
public:
    static constexpr const char* SHORT_USERNAME = "Username should be more than 5 characters.";
    static constexpr const char* INCOMPLETE = "Please complete all the fields below.";
    static constexpr const char* SAVED = "Successfully saved.";
    static constexpr const char* SAVE_FAILED = "Saving failed. Please try again.";
    static constexpr const char* SAVING = "Saving...";

    struct FieldValues {
        std::string fName, lName, username, email, mobileField;
        bool operator==(const FieldValues&) const = default;
    };

    // Bound to the save-or-edit button.
    void SaveOrEditAccountDetails();
    void Edit();
    void Save(bool shouldSubmit);
    FieldValues GetCurrentTextFieldValues() const;
    bool CheckIfTheresChangesMade() const;
    void SetInteractableState(bool state, const SpritePtr& spriteToUse);
    void UpdateAccountDetails();
    void OnTextDownloaded(const std::string& text);
    // A new profile record while the overlay is open: shown unless the user is editing or saving.
    void OnRecordChanged();

    bool InEditMode() const { return _inEditMode; }
    bool IsSaving() const { return _isSaving; }

protected:
    void OnEnable() override;

private:
    void SetResponse(const std::string& text);
    AccountDetailsInfo RecordToSave(const FieldValues& values) const;

    Ref<InputField> _usernameField, _fNameField, _lNameField, _emailField, _mobileField;
    Ref<Text> _saveOrEditText;
    SpritePtr _editModeSprite;
    Ref<Text> _response;
    std::string _updateUserUrl = "${UpdateUserUrl}";

    bool _inEditMode = false;
    FieldValues _currentTextFieldValues;
    int _currentGender = 0;
    bool _isSaving = false;
    AccountDetailsInfo _pendingRecord;  // what the update in flight sent

    VELTO_COMPONENT(AccountDetailsManager, Component,
                    FIELDS(_usernameField, _fNameField, _lNameField, _emailField, _mobileField, _saveOrEditText,
                           _editModeSprite, _response, _updateUserUrl),
                    METHODS(SaveOrEditAccountDetails, Edit, Save, UpdateAccountDetails));
};

}  // namespace velto
