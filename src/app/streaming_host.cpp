#include "app/streaming_host.h"

#include <filesystem>
#include <map>
#include <optional>

#include "host/window_log.h"

namespace vesk {
namespace {

constexpr std::int32_t kLogCommand = 101;

class StreamingSession final : public HostSession {
 public:
  StreamingSession(std::unique_ptr<HostSession> inner, CallTarget target, const ShowTextSink& sink,
                   std::optional<std::filesystem::path>& log_file)
      : inner_(std::move(inner)), target_(std::move(target)), sink_(sink), log_file_(log_file) {}

  void ShowText(const std::string& text, std::int32_t /*color*/) override {
    if (log_file_) AppendToWindowLog(*log_file_, text);
    sink_(target_, text);
  }
  std::int32_t SpecialChar(std::int32_t default_char) override {
    return inner_->SpecialChar(default_char);
  }
  std::unique_ptr<HostSetting> MakeAlias(const std::string& name, const std::string& value,
                                         const std::string& class_name) override {
    return inner_->MakeAlias(name, value, class_name);
  }
  std::int32_t Handle() override { return inner_->Handle(); }
  std::unique_ptr<HostSetting> GetVariable(const std::string& name,
                                           const std::string& class_name) override {
    return inner_->GetVariable(name, class_name);
  }
  void CallCommand(std::int32_t id, const std::vector<std::string>& params) override {
    inner_->CallCommand(id, params);
    if (id == kLogCommand && !params.empty()) log_file_ = HostFilePath(params.front());
  }
  std::string CallFunction(std::int32_t id, const std::vector<std::string>& params) override {
    return inner_->CallFunction(id, params);
  }

 private:
  std::unique_ptr<HostSession> inner_;
  CallTarget target_;
  const ShowTextSink& sink_;
  std::optional<std::filesystem::path>& log_file_;
};

class StreamingApplication final : public HostApplication {
 public:
  StreamingApplication(std::unique_ptr<HostApplication> inner, ShowTextSink sink)
      : inner_(std::move(inner)), sink_(std::move(sink)) {}

  std::int32_t SessionCount() override { return inner_->SessionCount(); }
  std::unique_ptr<HostSession> Session(std::int32_t index) override {
    return Wrap(inner_->Session(index));
  }
  std::unique_ptr<HostSession> CurrentSession() override { return Wrap(inner_->CurrentSession()); }
  std::unique_ptr<HostSession> Window(const std::string& name) override {
    auto window = inner_->Window(name);
    return std::make_unique<StreamingSession>(std::move(window), CallTarget::Window(name), sink_,
                                              window_logs_[name]);
  }
  std::int32_t SessionID(std::int32_t handle) override { return inner_->SessionID(handle); }

 private:
  std::unique_ptr<HostSession> Wrap(std::unique_ptr<HostSession> session) {
    const std::int32_t handle = session->Handle();
    return std::make_unique<StreamingSession>(std::move(session), CallTarget::Session(handle),
                                              sink_, session_logs_[handle]);
  }

  std::unique_ptr<HostApplication> inner_;
  ShowTextSink sink_;
  std::map<std::string, std::optional<std::filesystem::path>> window_logs_;
  std::map<std::int32_t, std::optional<std::filesystem::path>> session_logs_;
};

}  // namespace

std::unique_ptr<HostApplication> MakeStreamingApplication(std::unique_ptr<HostApplication> inner,
                                                          ShowTextSink sink) {
  return std::make_unique<StreamingApplication>(std::move(inner), std::move(sink));
}

}  // namespace vesk
