#pragma once
// The objects a VST3 host hands to a plug-in: host context, component handler
// (records what the plug-in tells the host), parameter change queues for a
// block, a memory byte stream (with switches that imitate a faulty host
// stream), and the editor's frame with a Linux run loop.
//
// These objects belong to the host: reference counts are kept for form and
// never delete; the owner keeps each alive as long as the plug-in may use it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vst3/VST3Controller.h"
#include "vst3/VST3View.h"

namespace vst3host
{
// FUnknown for a host-owned object answering one interface I (and FUnknown).
template <class I>
class HostObject : public I
{
public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
  {
    if (!obj) return vst3::kInvalidArgument;
    if (vst3::FUnknown::iid.Equals(iid) || I::iid.Equals(iid))
    {
      this->addRef();
      *obj = static_cast<I*>(this);
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return ++mRefs; }
  vst3::uint32 release() override { return --mRefs; }

private:
  std::atomic<vst3::uint32> mRefs{1};
};

class HostApplication : public HostObject<vst3::IHostApplication>
{
public:
  vst3::tresult getName(vst3::String128 name) override;
  vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;
};

struct HostEdit
{
  enum EKind
  {
    kBegin,
    kPerform,
    kEnd
  };
  EKind kind;
  vst3::ParamID id;
  double value;
};

// Calls arrive on the main thread.
class HostComponentHandler : public HostObject<vst3::IComponentHandler>
{
public:
  vst3::tresult beginEdit(vst3::ParamID id) override;
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::tresult endEdit(vst3::ParamID id) override;
  vst3::tresult restartComponent(vst3::int32 flags) override;

  std::vector<HostEdit> mEdits;
  std::vector<vst3::int32> mRestartFlags;
  void Clear();
  // Whether any restart request carried all bits of flags.
  bool Restarted(vst3::int32 flags) const;
};

class HostParamValueQueue : public HostObject<vst3::IParamValueQueue>
{
public:
  static constexpr int kMaxPoints = 64;
  explicit HostParamValueQueue(vst3::ParamID id = 0) : mId(id) { mPoints.reserve(kMaxPoints); }
  HostParamValueQueue(const HostParamValueQueue& other) : HostParamValueQueue(other.mId) { mPoints = other.mPoints; }

  vst3::ParamID getParameterId() override { return mId; }
  vst3::int32 getPointCount() override { return static_cast<vst3::int32>(mPoints.size()); }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
  vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

  void Reset(vst3::ParamID id)
  {
    mId = id;
    mPoints.clear();
  }

private:
  struct Point
  {
    vst3::int32 offset;
    double value;
  };
  vst3::ParamID mId;
  std::vector<Point> mPoints;
};

// A block's changes. Capacity is fixed up front, so adding points during
// processing allocates nothing.
class HostParameterChanges : public HostObject<vst3::IParameterChanges>
{
public:
  static constexpr int kMaxQueues = 128;
  HostParameterChanges();

  vst3::int32 getParameterCount() override { return mUsed; }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

  // Adds a point to the queue of id (created if needed); false when full.
  bool AddPoint(vst3::ParamID id, vst3::int32 sampleOffset, double value);
  void Clear() { mUsed = 0; }

private:
  std::vector<HostParamValueQueue> mQueues;
  int mUsed = 0;
};

// Byte stream over memory. The switches imitate hosts whose streams fail.
class HostMemoryStream : public HostObject<vst3::IBStream>
{
public:
  HostMemoryStream() = default;
  explicit HostMemoryStream(std::vector<uint8_t> data) : mData(std::move(data)) {}

  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult tell(vst3::int64* pos) override;

  std::vector<uint8_t> mData;
  vst3::int64 mPos = 0;
  // A read starting at or after this position fails (kResultFalse), if >= 0.
  vst3::int64 mFailReadsFrom = -1;
  // Each read delivers at most this many bytes, if > 0.
  vst3::int32 mMaxBytesPerRead = 0;
  bool mFailSeek = false;
  int mReadCalls = 0;
};

// Linux run loop: timers and file descriptors served from Idle() on the
// thread that calls it (the host's main thread).
class HostRunLoop : public HostObject<vst3::IRunLoop>
{
public:
  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

  // Fires due timers (all of them with force) and handlers of readable fds.
  void Idle(bool force = false);
  int NumTimers() const { return static_cast<int>(mTimers.size()); }

private:
  struct TimerEntry
  {
    vst3::ITimerHandler* handler;
    double periodMs;
    double lastMs;
  };
  struct FdEntry
  {
    vst3::IEventHandler* handler;
    int fd;
  };
  std::vector<TimerEntry> mTimers;
  std::vector<FdEntry> mFds;
};

class HostPlugFrame : public HostObject<vst3::IPlugFrame>
{
public:
  // Answers IRunLoop as well, as Linux hosts do.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

  HostRunLoop mRunLoop;
  vst3::ViewRect mLastResize{0, 0, 0, 0};
  int mResizeCount = 0;
};
} // namespace vst3host
