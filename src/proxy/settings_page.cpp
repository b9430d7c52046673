#include "proxy/settings_page.h"

#include <nlohmann/json.hpp>

#include "plugin/platform_error.h"
#include "plugin/profile_settings.h"
#include "settings/persistence.h"
#include "settings/settings_dialog.h"
#include "settings/settings_form.h"
#include "store/file_text.h"
#include "text/latin1_utf8.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBadRequest = 400;
constexpr int kStoreFailed = 500;

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::CheckBox:
      return "checkbox";
    case ControlKind::Label:
      return "label";
    case ControlKind::TextBox:
      return "text";
    case ControlKind::Button:
      return "button";
    case ControlKind::Line:
      return "line";
  }
  return "label";
}

// The form's texts are the store's (bytes 0 to 255); the page's are UTF-8.
std::string PageText(const std::string& form_text) { return Utf8FromLatin1(form_text); }

Json FormJson(const Settings& form) {
  Json controls = Json::array();
  for (const FormControl& control : form.controls()) {
    Json item = {{"name", control.name},
                 {"kind", KindName(control.kind)},
                 {"caption", PageText(control.caption)},
                 {"tip", PageText(control.tool_tip)},
                 {"x", control.x},
                 {"y", control.y},
                 {"enabled", control.enabled}};
    if (control.kind == ControlKind::CheckBox) item["checked"] = control.checked;
    if (control.kind == ControlKind::TextBox) item["text"] = PageText(control.text);
    controls.push_back(std::move(item));
  }
  Json rows = Json::array();
  for (const ChannelRow& row : kChannelRows) {
    rows.push_back({{"label", row.label}, {"capture", row.capture_box}, {"gag", row.gag_box}});
  }
  return {{"controls", std::move(controls)},
          {"rows", std::move(rows)},
          {"columns", {{"capture", kCaptureColumnLabel}, {"gag", kGagColumnLabel}}},
          {"ok", kOKButton}};
}

std::string Error(const std::string& text) {
  return Json{{"error", text}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Sets the page's values into `form`; a message when one is not the
// form's, else empty.
std::string SetValues(Settings& form, const Json& values) {
  if (!values.is_object()) return "\"values\" is not an object";
  // Check boxes first, so that the text boxes they enable take their text.
  for (const auto& [name, value] : values.items()) {
    const FormControl* control = form.Find(name);
    if (control == nullptr ||
        (control->kind != ControlKind::CheckBox && control->kind != ControlKind::TextBox)) {
      return "the form has no check box or text box \"" + name + "\"";
    }
    if (control->kind == ControlKind::CheckBox) {
      if (!value.is_boolean()) return "\"" + name + "\" is a check box: true or false";
      form.SetChecked(name, value.get<bool>());
    } else if (!value.is_string()) {
      return "\"" + name + "\" is a text box: a text";
    }
  }
  for (const auto& [name, value] : values.items()) {
    if (!value.is_string()) continue;
    const std::optional<std::string> text = TextOfFileLine(value.get<std::string>());
    if (!text) return "\"" + name + "\" holds a character above U+00FF, which no setting can hold";
    if (text->find_first_of("\r\n") != std::string::npos) {
      return "\"" + name + "\" holds a line end, which no setting can hold";
    }
    if (form.text(name) != *text) form.EditText(name, *text);
  }
  return {};
}

}  // namespace

SettingsPage::SettingsPage(SettingsStore& store, std::string profile, WriteRefusal refusal)
    : store_(store), profile_(std::move(profile)), refusal_(std::move(refusal)) {}

SettingsPage::Answer SettingsPage::Get() const {
  try {
    ProfileSettings settings;
    LoadProfileSettings(store_, profile_, settings);
    Settings form;
    FillSettingsForm(form, settings);
    return {200,
            Json{{"form", FormJson(form)}}.dump(-1, ' ', false, Json::error_handler_t::replace)};
  } catch (const PlatformError& error) {
    return {kStoreFailed, Error(error.what())};
  }
}

SettingsPage::Answer SettingsPage::Post(std::string_view request) const {
  const Json parsed = Json::parse(request, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object())
    return {kBadRequest, Error("not a JSON object")};
  const bool save = parsed.value("save", false);
  try {
    ProfileSettings settings;
    LoadProfileSettings(store_, profile_, settings);
    Settings form;
    FillSettingsForm(form, settings);
    if (parsed.contains("values")) {
      const std::string problem = SetValues(form, parsed["values"]);
      if (!problem.empty()) return {kBadRequest, Error(problem)};
    }
    if (parsed.contains("click")) {
      if (!parsed["click"].is_string() ||
          form.Find(parsed["click"].get<std::string>()) == nullptr) {
        return {kBadRequest, Error("\"click\" names no control of the form")};
      }
      const std::string clicked = parsed["click"].get<std::string>();
      // OK saves; here the page's own button does.
      if (clicked != kOKButton) form.Click(clicked);
    }
    form.Make_Valid();
    if (save) {
      if (const std::string refused = refusal_ ? refusal_() : std::string(); !refused.empty()) {
        return {kStoreFailed, Error(refused)};
      }
      ReadSettingsForm(form, settings);
      SaveProfileSettings(store_, settings);
    }
    return {200, Json{{"form", FormJson(form)}, {"saved", save}}.dump(
                     -1, ' ', false, Json::error_handler_t::replace)};
  } catch (const PlatformError& error) {
    return {kStoreFailed, Error(error.what())};
  }
}

}  // namespace vesk
