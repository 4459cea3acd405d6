/*
 * Checks background file reads from queueing to release, against real files in a temporary folder.
 * A request gets a handle from 1 to 31, or 0 when it is refused, and a worker takes it from queued
 * through reading to done or failed. The slot stays taken until releaseAsyncRead frees it, even
 * when the read failed. The worker writes straight into the caller's buffer, so the tests wait for
 * a result or release the request before the buffer goes away.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/dosio.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "wincore/wasyncio.h"
#include "wincore/winrun.h"

namespace {

using namespace std::chrono_literals;

SFileInfo fileInfo(const std::string& path, int32_t offset, int32_t size) {
  SFileInfo info = {};
  snprintf(info.path, sizeof info.path, "%s", path.c_str());
  info.offset = offset;
  info.size = size;
  return info;
}

// Waits for a request to leave the queued and reading states.
int32_t waitForResult(int32_t handle) {
  // Gives up after about five seconds and returns the state as it then is, so a stuck worker fails
  // the caller's check instead of hanging the test.
  for (int i = 0; i < 500; i++) {
    int32_t state = getAsyncReadState(handle);
    if (state != kAsyncQueued && state != kAsyncReading) return state;
    std::this_thread::sleep_for(10ms);
  }
  return getAsyncReadState(handle);
}

class AsyncRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each block by one (byte 0 is 0,
    // byte 256 is 1), so data read from a whole block too far still differs.
    for (int i = 0; i < 4096; i++) bytes.push_back(uint8_t(i * 7 + i / 256));
    ASSERT_TRUE(tools::writeFile(dir / "data.bin", bytes.data(), bytes.size()));
    initAsyncIO();
  }
  void TearDown() override { killAsyncIO(); }

  testutil::TempFolder dir;
  std::vector<uint8_t> bytes;
};

TEST_F(AsyncRead, ThirtyOneReadsAtOnce) {
  // The file seen as a pod entry starting at byte 96: offsets are relative to it.
  SFileInfo info = fileInfo(dir / "data.bin", 96, 4000);
  uint8_t buffers[31][100];
  int32_t handles[31];
  memset(buffers, 0, sizeof buffers);
  for (int i = 0; i < 31; i++) {
    handles[i] = queueAsyncRead(&info, i * 100, 100, buffers[i]);
    ASSERT_GE(handles[i], 1);
    ASSERT_LE(handles[i], 31);
  }
  uint8_t extra[10];
  // Some of the 31 reads may be done by now, but a finished read keeps its slot until it is
  // released.
  EXPECT_EQ(queueAsyncRead(&info, 0, 10, extra), 0);  // every slot is taken

  for (int i = 0; i < 31; i++) {
    ASSERT_EQ(waitForResult(handles[i]), kAsyncDone) << i;
    EXPECT_EQ(memcmp(buffers[i], bytes.data() + 96 + i * 100, 100), 0) << i;
  }
  releaseAsyncRead(handles[30]);
  EXPECT_EQ(getAsyncReadState(handles[30]), kAsyncFree);
  int32_t again = queueAsyncRead(&info, 0, 10, extra);
  // Just one slot is free, so the new request must get that handle. The loop below therefore
  // releases it along with the others.
  EXPECT_EQ(again, handles[30]);
  EXPECT_EQ(waitForResult(again), kAsyncDone);
  for (int32_t h : handles) releaseAsyncRead(h);
}

TEST_F(AsyncRead, RangesAreCheckedAgainstTheFile) {
  SFileInfo info = fileInfo(dir / "data.bin", 0, 4096);
  uint8_t buffer[4096];
  int32_t last = queueAsyncRead(&info, 4000, 96, buffer);  // ends exactly at the end
  EXPECT_NE(last, 0);
  // 4000 + 97 is one byte past the 4096 in the record.
  EXPECT_EQ(queueAsyncRead(&info, 4000, 97, buffer), 0);
  EXPECT_EQ(queueAsyncRead(&info, -1, 10, buffer), 0);
  EXPECT_EQ(queueAsyncRead(&info, 0, -1, buffer), 0);
  EXPECT_EQ(queueAsyncRead(&info, INT32_MAX, 2, buffer), 0);  // no wrap-around
  EXPECT_EQ(queueAsyncRead(&info, 0, 10, nullptr), 0);
  EXPECT_EQ(waitForResult(last), kAsyncDone);
  releaseAsyncRead(last);

  // An impossible handle reads as failed and not as free or queued, so a loop waiting on it ends.
  EXPECT_EQ(getAsyncReadState(0), kAsyncFailed);
  EXPECT_EQ(getAsyncReadState(32), kAsyncFailed);
  releaseAsyncRead(0);  // ignored
}

TEST_F(AsyncRead, FailuresEndInTheFailedState) {
  SFileInfo gone = fileInfo(dir / "gone.bin", 0, 100);
  uint8_t buffer[100];
  // The range check goes by the record's size of 100, so the request is accepted and the missing
  // file shows up in the worker.
  int32_t h = queueAsyncRead(&gone, 0, 100, buffer);
  EXPECT_EQ(waitForResult(h), kAsyncFailed);
  releaseAsyncRead(h);

  // The record says there is more than the file holds: a short read fails.
  SFileInfo stale = fileInfo(dir / "data.bin", 4000, 200);
  // The range passes because the record claims 200 bytes, but from 4000 to the file's end there
  // are just 96 of the 100 wanted.
  h = queueAsyncRead(&stale, 0, 100, buffer);
  EXPECT_EQ(waitForResult(h), kAsyncFailed);
  releaseAsyncRead(h);
}

TEST_F(AsyncRead, ReleasingAQueuedRequestLeavesTheBufferAlone) {
  killAsyncIO();  // no worker: the request stays queued
  SFileInfo info = fileInfo(dir / "data.bin", 0, 4096);
  uint8_t buffer[64];
  memset(buffer, 0xEE, sizeof buffer);
  int32_t h = queueAsyncRead(&info, 0, 64, buffer);
  ASSERT_NE(h, 0);
  EXPECT_EQ(getAsyncReadState(h), kAsyncQueued);
  releaseAsyncRead(h);
  initAsyncIO();
  // Gives the new worker time to serve the request if the release had left it in the queue.
  std::this_thread::sleep_for(100ms);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xEE);

  // Requests queued one after the other are all served, wherever the cursor stands.
  uint8_t a[8], b[8];
  int32_t first = queueAsyncRead(&info, 0, 8, a);
  int32_t second = queueAsyncRead(&info, 8, 8, b);
  EXPECT_EQ(waitForResult(first), kAsyncDone);
  EXPECT_EQ(waitForResult(second), kAsyncDone);
  EXPECT_EQ(memcmp(b, bytes.data() + 8, 8), 0);
  releaseAsyncRead(first);
  releaseAsyncRead(second);
}

TEST_F(AsyncRead, ReleaseWaitsWhileTheReadIsUnderWay) {
  // Opening a named pipe blocks until a writer comes: the worker is held in the reading state.
  std::string pipePath = dir / "slow.pipe";
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  SFileInfo info = fileInfo(pipePath, 0, 16);
  uint8_t buffer[16];
  int32_t h = queueAsyncRead(&info, 0, 16, buffer);
  ASSERT_NE(h, 0);
  for (int i = 0; i < 500 && getAsyncReadState(h) != kAsyncReading; i++) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(getAsyncReadState(h), kAsyncReading);

  // Set on the releasing thread and read on this one, hence atomic.
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    releaseAsyncRead(h);
    released = true;
  });
  std::this_thread::sleep_for(150ms);
  EXPECT_FALSE(released.load());
  EXPECT_EQ(getAsyncReadState(h), kAsyncReading);

  int fd = open(pipePath.c_str(), O_WRONLY);  // lets the worker's open return
  ASSERT_GE(fd, 0);
  // Closing without writing gives the worker an end of file instead of 16 bytes, which ends the
  // read and lets the release go on.
  close(fd);
  releaser.join();
  EXPECT_TRUE(released.load());
  EXPECT_EQ(getAsyncReadState(h), kAsyncFree);
}

}  // namespace
