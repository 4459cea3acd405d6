#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/os.h"
#include "wincore/winrun.h"

namespace {

TEST(Timer, CountsFractionsOfATickWithoutLosingThem) {
  // A 3,579,545 Hz counter: one step is 0.33 ticks.
  initTimerFrom(3579545, 1000);
  EXPECT_EQ(readTimerAt(1000), 0u);
  EXPECT_EQ(readTimerAt(1001), 0u);  // rounds to 0: the base stays
  EXPECT_EQ(readTimerAt(1002), 1u);  // two steps round to 1
  EXPECT_EQ(readTimerAt(1002), 1u);
  EXPECT_EQ(readTimerAt(900), 1u);   // backwards: unchanged
  // An interval of 2^31 ticks or more moves the base without advancing the count.
  int64_t huge = int64_t(3579545) * 2000;
  EXPECT_EQ(readTimerAt(1002 + huge), 1u);
  EXPECT_EQ(readTimerAt(1002 + huge + 3), 2u);
}

TEST(Timer, RunsAtItsTickRate) {
  using Clock = std::chrono::steady_clock;
  initTimer();
  // Each timer read is bracketed by clock reads, so a busy machine only widens the bounds.
  auto a0 = Clock::now();
  uint32_t t0 = readTimer();
  auto b0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  auto a1 = Clock::now();
  uint32_t t1 = readTimer();
  auto b1 = Clock::now();
  double ticks = (t1 - t0) / double(kTicksPerSecond);
  EXPECT_GE(ticks, std::chrono::duration<double>(a1 - b0).count() - 0.001);
  EXPECT_LE(ticks, std::chrono::duration<double>(b1 - a0).count() + 0.001);
}

TEST(Sleep, RoundsUpToWholeMilliseconds) {
  auto elapsed = [](double s) {
    auto t = std::chrono::steady_clock::now();
    sleepSeconds(s);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  };
  // Upper bounds leave room for a busy machine; the point is that nothing sleeps whole periods.
  EXPECT_LT(elapsed(0), 500);
  EXPECT_LT(elapsed(-1), 500);
  EXPECT_GE(elapsed(0.0101), 11);
  EXPECT_GE(elapsed(0.02), 20);
}

TEST(Mutex, NullHandleDoesNothing) {
  EXPECT_EQ(lockMutex(nullptr), 0);
  EXPECT_EQ(lockMutexTimeout(nullptr, 1.0), 0);
  EXPECT_EQ(unlockMutex(nullptr), 0);
  closeHandle(nullptr);
}

TEST(Mutex, RecursiveWithTimeOutAcrossThreads) {
  HANDLE m = createMutex();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(lockMutex(m), 1);
  EXPECT_EQ(lockMutex(m), 1);  // the owner locks again at once

  std::atomic<int> quick{-1}, timed{-1}, later{-1};
  std::atomic<double> waitedMs{0};
  struct Args {
    HANDLE m;
    std::atomic<int>* quick;
    std::atomic<int>* timed;
    std::atomic<double>* waitedMs;
  } args{m, &quick, &timed, &waitedMs};
  HANDLE t = createThread(
      [](void* p) {
        auto* a = static_cast<Args*>(p);
        a->quick->store(lockMutexTimeout(a->m, 0.0005));  // truncates to 0 ms
        auto t0 = std::chrono::steady_clock::now();
        const int timedOut = lockMutexTimeout(a->m, 0.1);
        // The wait is stored first: the test reads it as soon as the answer is there.
        a->waitedMs->store(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        a->timed->store(timedOut);
      },
      &args);
  ASSERT_NE(t, nullptr);
  while (timed.load() < 0) sleepSeconds(0.005);
  EXPECT_EQ(quick.load(), 0);
  EXPECT_EQ(timed.load(), 0);
  EXPECT_GE(waitedMs.load(), 99.0);
  closeHandle(t);

  EXPECT_EQ(unlockMutex(m), 1);
  EXPECT_EQ(unlockMutex(m), 1);
  struct Args2 {
    HANDLE m;
    std::atomic<int>* later;
  } args2{m, &later};
  HANDLE t2 = createThread(
      [](void* p) {
        auto* a = static_cast<Args2*>(p);
        int got = lockMutexTimeout(a->m, 1.0);
        if (got) unlockMutex(a->m);
        a->later->store(got);
      },
      &args2);
  while (later.load() < 0) sleepSeconds(0.005);
  EXPECT_EQ(later.load(), 1);
  closeHandle(t2);
  closeHandle(m);
}

}  // namespace
