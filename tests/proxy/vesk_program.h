// The vesk program as a user runs it, started by a test and stopped with it:
// its start line read from standard error, its output collected, every wait
// bounded.
#pragma once

#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <string>

#include "loopback_client.h"

namespace vesk::testing {

class VeskProgram {
 public:
  explicit VeskProgram(const QStringList& args) {
    process_.start(QStringLiteral(VESK_BINARY), args);
  }
  VeskProgram(const VeskProgram&) = delete;
  VeskProgram& operator=(const VeskProgram&) = delete;
  ~VeskProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kWaitMs);
    }
  }

  // Waits for standard error to match `pattern`; returns its first capture
  // as a port, 0 when it did not come (or the program ended).
  quint16 WaitForPort(const QString& pattern) {
    const QRegularExpression start(pattern);
    QRegularExpressionMatch match;
    WaitFor([&] {
      err_ += process_.readAllStandardError();
      match = start.match(QString::fromLocal8Bit(err_));
      return match.hasMatch() || process_.state() == QProcess::NotRunning;
    });
    return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
  }

  bool WaitForOutput(const QString& text) {
    return WaitFor([&] {
      out_ += process_.readAllStandardOutput();
      return out_.contains(text.toUtf8());
    });
  }

  // Exit status, or -1 when it did not end in time or crashed.
  int WaitForExit() {
    if (!process_.waitForFinished(kWaitMs)) return -1;
    err_ += process_.readAllStandardError();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  void Signal(int signal_number) {
    ::kill(static_cast<pid_t>(process_.processId()), signal_number);
  }
  std::string err() {
    err_ += process_.readAllStandardError();
    return err_.toStdString();
  }

 private:
  QProcess process_;
  QByteArray err_;
  QByteArray out_;
};

}  // namespace vesk::testing
