/*
 * Turns each observed call into one JSON object and appends it as a line to a single growing
 * string. Handlers of calls with a target start from TargetRecord and add their own members, host
 * strings passing through Text on the way. The record then goes under the call's name to Write,
 * the one place that extends the trace.
 */
#include "app/trace_writer.h"

#include "text/latin1_utf8.h"

namespace vesk {
namespace {

using Json = TraceWriter::Json;

// The target of a call as the first member of its record: "H" for a session,
// "window" for a named window.
Json TargetRecord(const CallTarget& target) {
  // Json keeps members in insertion order, so what is set here precedes whatever the caller adds.
  Json record = Json::object();
  if (target.is_window) {
    record["window"] = TraceWriter::Text(target.window);
  } else {
    record["H"] = target.handle;
  }
  return record;
}

}  // namespace

// dump() throws on a string that is not valid UTF-8, so a byte such as 0xE9 must first become C3
// A9.
Json TraceWriter::Text(const std::string& bytes) { return Utf8FromLatin1(bytes); }

void TraceWriter::Write(const Json& line) {
  // Without an indent dump() puts out no line breaks, and it escapes those inside strings, so a
  // record stays on one line.
  text_ += line.dump();
  text_ += '\n';
}

void TraceWriter::OnShowText(const CallTarget& target, const std::string& text,
                             std::int32_t color) {
  Json record = TargetRecord(target);
  record["text"] = Text(text);
  record["color"] = color;
  Write(Json{{"ShowText", std::move(record)}});
}

void TraceWriter::OnMessageBox(const std::string& title, const std::string& text,
                               MessageIcon icon) {
  Json record = Json::object();
  record["title"] = Text(title);
  record["text"] = Text(text);
  record["icon"] = icon == MessageIcon::Critical ? "critical" : "information";
  Write(Json{{"MessageBox", std::move(record)}});
}

void TraceWriter::OnMakeAlias(const CallTarget& target, const std::string& name,
                              const std::string& value, const std::string& class_name) {
  Json record = TargetRecord(target);
  record["name"] = Text(name);
  record["value"] = Text(value);
  record["class"] = Text(class_name);
  Write(Json{{"MakeAlias", std::move(record)}});
}

void TraceWriter::OnCallCommand(const CallTarget& target, std::int32_t id,
                                const std::vector<std::string>& params) {
  Json record = TargetRecord(target);
  record["id"] = id;
  // Starts as an array so that a call without parameters gives [] and not null.
  Json texts = Json::array();
  for (const auto& param : params) texts.push_back(Text(param));
  record["params"] = std::move(texts);
  Write(Json{{"CallCommand", std::move(record)}});
}

void TraceWriter::OnDialogShown() { Write(Json{{"Dialog", Json{{"shown", true}}}}); }

void TraceWriter::OnDumpFile(const std::string& name, const std::string& content) {
  Json record = Json::object();
  record["name"] = Text(name);
  record["content"] = Text(content);
  Write(Json{{"DumpFile", std::move(record)}});
}

void TraceWriter::OnPluginCommandEnd(std::int32_t handle, std::int32_t /*com_id*/,
                                     const std::string& /*com_str*/,
                                     const std::optional<std::string>& error) {
  Json line = Json::object();
  line["event"] = "plugCommand";
  line["H"] = handle;
  // An empty error text still gets its member; only a missing one leaves it out.
  if (error) line["error"] = Text(*error);
  Write(line);
}

}  // namespace vesk
