// Motions as the animation state machine sees them: one clip's name, rate, length, state, end
// transition, transitions toward other states, events and phase keys; and the abstract list of
// motions with its table of named states. The key frames that pose a skeleton live in the
// skeletal animation that derives from SMotion.
#pragma once

#include <cstdint>

class CInStream;

constexpr int kMotionNameSize = 32;
constexpr int kMotionFileNameSize = 30;  // name bytes in files
constexpr int kMaxMotionEvents = 15;
constexpr int kMaxMotionKeys = 10;
constexpr int kMaxMotionStates = 400;
constexpr int kStateNameSize = 30;

// What a motion does when a state is wanted (or when it ends).
struct STransition {
  enum : int32_t { kJump = 1, kWait = 2, kTweenPosePose = 3, kTweenPoseMotion = 4, kTweenMotionPose = 5,
                   kTweenMotionMotion = 6 };
  int32_t stateKey;
  int32_t kind;
  int32_t targetMotion;
  float targetFrame;  // -1 lets the controller choose the entry frame
  float duration;     // seconds; 0 or less turns a tween into a jump
  uint8_t flag;       // after the change the desired state becomes the target's own state
  uint8_t pad[3];
};
static_assert(sizeof(STransition) == 24);

struct SMotionEvent {
  int32_t frame;
  int32_t event;
};

struct SMotion {
  char name[kMotionNameSize];
  int32_t frameCount;
  float rate;  // frames per second
  int32_t state;
  int32_t endFrame;
  STransition endTransition;
  int32_t transitionCount;
  STransition* transitions;  // owned
  int32_t eventCount;
  SMotionEvent events[kMaxMotionEvents];
  int32_t keyCount;
  int32_t keys[kMaxMotionKeys];

  SMotion();
  virtual ~SMotion();
  SMotion(const SMotion&) = delete;
  SMotion& operator=(const SMotion&) = delete;

  virtual void clear();
  virtual void loadText(CInStream* stream);
  // source names the file in the messages of a refused record.
  virtual void loadBinary(CInStream* stream, const char* source = "stream");
};

class CMotionList {
 public:
  int32_t stateCount = 0;
  char stateNames[kMaxMotionStates][kStateNameSize];

  CMotionList();
  virtual ~CMotionList() = default;
  virtual void clear() { stateCount = 0; }
  virtual int getMotionCount() = 0;
  virtual SMotion* motion(int index) = 0;

  int findMotion(const char* name, bool report);
  int findState(const char* name, bool report);
  // Splits a frame position that may run past a motion's last frame into a pair to blend.
  void resolveFrame(int motion, float frame, int* outMotion, float* outFrame, int* nextMotion, float* nextFrame,
                    float* blend);
};

// The text form's writer and the binary record's reader share these checks.
void readMotionBytes(CInStream* stream, void* buffer, int size, const char* source, const char* field);
int32_t readMotionInt(CInStream* stream, const char* source, const char* field);
// Fatal unless 0 <= count <= limit (limit < 0: no limit) and count * itemSize bytes can follow.
void checkMotionCount(CInStream* stream, int64_t count, int64_t limit, int64_t itemSize, const char* source,
                      const char* field);
