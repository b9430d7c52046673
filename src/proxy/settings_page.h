// The settings dialog's form as a web page's data: the profile's settings
// filled into the form model (the dialog's labels, tips, rows and enabling),
// and the page's edits put through that model's own reactions and
// Make_Valid, then saved as the dialog saves them: through the settings
// store, one locked write per key. A saved change takes effect at each
// session's next connect, as a change to the settings file does.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vesk {

class SettingsStore;

class SettingsPage {
 public:
  // Why the store would not write now (it skips writes while its file holds
  // a line it cannot read); empty when it would.
  using WriteRefusal = std::function<std::string()>;

  // `store` must outlive this object.
  SettingsPage(SettingsStore& store, std::string profile, WriteRefusal refusal);

  struct Answer {
    int status = 200;
    std::string body;  // JSON
  };

  // {"form": ...}: the form filled from the profile as stored now.
  Answer Get() const;

  // `request` is {"values": {control: true/false or text}, "click": control,
  // "save": bool}: the form is filled from the store, the values are set
  // (check boxes first, with their reactions, then the enabled text boxes,
  // as if typed), the control clicked, and the form made valid; when "save"
  // is true it is then saved. Answers {"form": ..., "saved": bool} or
  // {"error": text} (400 for a request that is not such, 500 when the store
  // fails).
  Answer Post(std::string_view request) const;

 private:
  SettingsStore& store_;
  std::string profile_;
  WriteRefusal refusal_;
};

}  // namespace vesk
