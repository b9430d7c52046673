/*
 * Checks that a job runs its function once for each Start, on a thread other than the caller's,
 * and that both Wait and destruction return only after a started run has finished.
 */
#include "app/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vesk {
namespace {

TEST(BackgroundJobTest, RunsOnceForEachStartAndWaitSeesWhatItMade) {
  std::vector<int> made;
  int next = 0;
  BackgroundJob job([&] { made.push_back(next++); });
  job.Wait();  // none started
  EXPECT_TRUE(made.empty());
  for (int round = 0; round < 100; ++round) {
    job.Start();
    job.Wait();
    ASSERT_EQ(made.size(), static_cast<std::size_t>(round + 1));
    EXPECT_EQ(made.back(), round);
  }
}

TEST(BackgroundJobTest, AJobStartedIsStillDoneWhenItGoes) {
  std::atomic<bool> done = false;
  {
    BackgroundJob job([&] {
      // The delay makes it likely that the scope ends first, so done proves the destructor waited.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done = true;
    });
    job.Start();
  }
  EXPECT_TRUE(done);
}

TEST(BackgroundJobTest, RunsOnAThreadOfItsOwn) {
  std::thread::id ran_on;
  BackgroundJob job([&] { ran_on = std::this_thread::get_id(); });
  job.Start();
  job.Wait();
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace vesk
