// Joining the settings form to one profile's settings: the form is filled
// from them and read back into them. Neither shows the form.
#pragma once

#include "plugin/profile_settings.h"

namespace vesk {

class Settings;

// Copies `settings` into the form's controls, then normalises the form
// (Make_Valid).
void FillSettingsForm(Settings& form, const ProfileSettings& settings);

// Copies the form's controls back into `settings`; ProfileName stays.
void ReadSettingsForm(const Settings& form, ProfileSettings& settings);

}  // namespace vesk
