// One job at a time on a thread of its own, so that the system's copying of
// one block overlaps the work on the next. What the job makes passes to the
// caller through Wait, which orders it after the job.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vesk {

class BackgroundJob {
 public:
  explicit BackgroundJob(std::function<void()> job);
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  // A job started is still done; then the thread ends.
  ~BackgroundJob();

  // Has the job run once more; only when it is not running.
  void Start();
  // Waits until the job started last is done; at once when none runs.
  void Wait();

 private:
  void Run();

  const std::function<void()> job_;
  std::mutex mutex_;
  std::condition_variable changed_;  // started, done, or the end
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last, so that it starts with everything above made
};

}  // namespace vesk
