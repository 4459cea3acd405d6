// Thread and mutex handles: opaque to their users, closed through one call.
// Thread-safety: a Mutex is safe from any thread; a Thread handle belongs to the thread that made it.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace plat {

class Handle {
 public:
  virtual ~Handle() = default;
};

// A recursive mutex with timed waits: the owner may lock again and unlocks once per lock.
class Mutex : public Handle {
 public:
  void lock() { m_.lock(); }
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer does not see the steady-clock wait (pthread_mutex_clocklock) that try_lock_for
  // uses, and would report every access the mutex guards; it sees the system-clock one.
  bool lockFor(std::chrono::milliseconds ms) { return m_.try_lock_until(std::chrono::system_clock::now() + ms); }
#else
  bool lockFor(std::chrono::milliseconds ms) { return m_.try_lock_for(ms); }
#endif
  void unlock() { m_.unlock(); }

 private:
  std::recursive_timed_mutex m_;
};

// A running thread. Closing its handle does not stop it: the thread runs on detached.
class Thread : public Handle {
 public:
  template <class F>
  explicit Thread(F&& f) : t_(std::forward<F>(f)) {}
  ~Thread() override {
    if (t_.joinable()) t_.detach();
  }
  void join() {
    if (t_.joinable()) t_.join();
  }

 private:
  std::thread t_;
};

}  // namespace plat
