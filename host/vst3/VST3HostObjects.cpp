/*
 * Implements the host side of the VST3 conversation. The component handler keeps every edit and
 * restart request in arrival order until Clear, so the owner can read what the plug-in asked for.
 * Parameter changes come from a fixed pool of queues that is reused block after block. The memory
 * stream is a byte vector with a read/write position and switches that make reads or seeks fail.
 * The plug frame records resizes and hands out its run loop, whose timers and file descriptors are
 * served only when Idle is called.
 */
#include "VST3HostObjects.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "vst3/VST3Util.h"

using namespace vst3;

namespace vst3host
{
// ---- host application ------------------------------------------------------------

tresult HostApplication::getName(String128 name)
{
  // The 128 matches the String128 buffer size.
  Utf8ToUtf16("Halvorine Host", name, 128);
  return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj)
{
  // The host creates nothing for plug-ins; clearing the output keeps callers from using a stale
  // pointer.
  if (obj) *obj = nullptr;
  return kResultFalse;
}

// ---- component handler ---------------------------------------------------------------

tresult HostComponentHandler::beginEdit(ParamID id)
{
  // Begin and end carry no value, so 0.0 fills the slot; the log grows until Clear.
  mEdits.push_back({HostEdit::kBegin, id, 0.0});
  return kResultOk;
}

tresult HostComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
  mEdits.push_back({HostEdit::kPerform, id, valueNormalized});
  return kResultOk;
}

tresult HostComponentHandler::endEdit(ParamID id)
{
  mEdits.push_back({HostEdit::kEnd, id, 0.0});
  return kResultOk;
}

tresult HostComponentHandler::restartComponent(int32 flags)
{
  // Each request is kept separately rather than OR-ed, so Restarted tests requests one by one.
  mRestartFlags.push_back(flags);
  return kResultOk;
}

void HostComponentHandler::Clear()
{
  mEdits.clear();
  mRestartFlags.clear();
}

bool HostComponentHandler::Restarted(int32 flags) const
{
  // Requests 0x1 then 0x2 make Restarted(0x3) false, while a single 0x3 request makes it true;
  // flags 0 is true once any request exists.
  return std::any_of(mRestartFlags.begin(), mRestartFlags.end(), [flags](int32 f) { return (f & flags) == flags; });
}

// ---- parameter changes ---------------------------------------------------------------------

tresult HostParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].offset;
  value = mPoints[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult HostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  // The 65th point fails and leaves index untouched; the constructor's reserve means push_back
  // does not allocate below the cap.
  if (static_cast<int>(mPoints.size()) >= kMaxPoints) return kResultFalse;
  index = getPointCount();
  mPoints.push_back({sampleOffset, value});
  return kResultOk;
}

// All 128 queues exist from the start; mUsed counts the live ones, and Clear just resets it so
// queues are reused.
HostParameterChanges::HostParameterChanges() { mQueues.resize(kMaxQueues); }

IParamValueQueue* HostParameterChanges::getParameterData(int32 index)
{
  return index >= 0 && index < mUsed ? &mQueues[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* HostParameterChanges::addParameterData(const ParamID& id, int32& index)
{
  // A linear search means each id has one queue: asking again for an id returns its existing
  // index.
  for (int i = 0; i < mUsed; ++i)
    if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
    {
      index = i;
      return &mQueues[static_cast<size_t>(i)];
    }
  // The 129th distinct id in a block gets nullptr.
  if (mUsed >= kMaxQueues) return nullptr;
  index = mUsed;
  // Reset drops points left from an earlier block.
  mQueues[static_cast<size_t>(mUsed)].Reset(id);
  return &mQueues[static_cast<size_t>(mUsed++)];
}

bool HostParameterChanges::AddPoint(ParamID id, int32 sampleOffset, double value)
{
  int32 index = 0;
  IParamValueQueue* queue = addParameterData(id, index);
  int32 pointIndex = 0;
  // False when either the queue pool or that queue's 64 points are full.
  return queue && queue->addPoint(sampleOffset, value, pointIndex) == kResultOk;
}

// ---- memory stream ----------------------------------------------------------------------------

tresult HostMemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  // Counted even when the read then fails.
  ++mReadCalls;
  if (numBytesRead) *numBytesRead = 0;
  // Checked before the arguments, so a read from a failing position returns kResultFalse even with
  // a null buffer.
  if (mFailReadsFrom >= 0 && mPos >= mFailReadsFrom) return kResultFalse;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  // mPos can lie past the end after a seek; clamping gives 0 bytes and kResultOk. Example: size
  // 10, pos 4, request 100, mMaxBytesPerRead 3 gives 3 bytes and pos 7.
  const int64 available = std::max<int64>(static_cast<int64>(mData.size()) - mPos, 0);
  int64 n = std::min<int64>(numBytes, available);
  if (mMaxBytesPerRead > 0) n = std::min<int64>(n, mMaxBytesPerRead);
  if (n > 0) std::memcpy(buffer, mData.data() + mPos, static_cast<size_t>(n));
  mPos += n;
  if (numBytesRead) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult HostMemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten) *numBytesWritten = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  const size_t end = static_cast<size_t>(mPos) + static_cast<size_t>(numBytes);
  // Writing past the end grows the vector and zero-fills any gap; pos 12 on 10 bytes plus 4
  // written gives 16 bytes, with bytes 10 and 11 zero.
  if (mData.size() < end) mData.resize(end);
  std::memcpy(mData.data() + mPos, buffer, static_cast<size_t>(numBytes));
  mPos = static_cast<int64>(end);
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult HostMemoryStream::seek(int64 pos, int32 mode, int64* result)
{
  if (mFailSeek) return kResultFalse;
  int64 base = 0;
  if (mode == IBStream::kIBSeekCur)
    base = mPos;
  else if (mode == IBStream::kIBSeekEnd)
    base = static_cast<int64>(mData.size());
  else if (mode != IBStream::kIBSeekSet)
    return kInvalidArgument;
  // Only negative targets are rejected; positions past the end are allowed.
  if (base + pos < 0) return kInvalidArgument;
  mPos = base + pos;
  if (result) *result = mPos;
  return kResultOk;
}

tresult HostMemoryStream::tell(int64* pos)
{
  if (!pos) return kInvalidArgument;
  *pos = mPos;
  return kResultOk;
}

// ---- run loop and frame ----------------------------------------------------------------------------

namespace
{
double NowMs()
{
  using namespace std::chrono;
  // steady_clock never goes back; only differences are used, so its epoch does not matter.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

tresult HostRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
  if (!handler) return kInvalidArgument;
  // Duplicates are not checked, and unregister removes every entry of the handler.
  mFds.push_back({handler, fd});
  return kResultOk;
}

tresult HostRunLoop::unregisterEventHandler(IEventHandler* handler)
{
  const auto end =
    std::remove_if(mFds.begin(), mFds.end(), [handler](const FdEntry& e) { return e.handler == handler; });
  if (end == mFds.end()) return kInvalidArgument;
  mFds.erase(end, mFds.end());
  return kResultOk;
}

tresult HostRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
  if (!handler) return kInvalidArgument;
  // Starting from registration time delays the first firing by one period.
  mTimers.push_back({handler, static_cast<double>(milliseconds), NowMs()});
  return kResultOk;
}

tresult HostRunLoop::unregisterTimer(ITimerHandler* handler)
{
  const auto end =
    std::remove_if(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.handler == handler; });
  if (end == mTimers.end()) return kInvalidArgument;
  mTimers.erase(end, mTimers.end());
  return kResultOk;
}

void HostRunLoop::Idle(bool force)
{
  // Handlers may unregister (themselves or others) while being served.
  const std::vector<FdEntry> fds = mFds;
  for (const FdEntry& e : fds)
  {
    pollfd p{e.fd, POLLIN, 0};
    // A zero timeout never blocks, and only a readable fd calls its handler.
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) e.handler->onFDIsSet(e.fd);
  }
  const double now = NowMs();
  const std::vector<TimerEntry> timers = mTimers;
  for (const TimerEntry& t : timers)
  {
    // Looking the timer up again in the live list skips a timer an earlier callback unregistered;
    // timers registered during this pass wait for the next Idle.
    auto it =
      std::find_if(mTimers.begin(), mTimers.end(), [&t](const TimerEntry& e) { return e.handler == t.handler; });
    // Period 16 ms, last 100: at now 110 it is skipped, at 116 it fires; force ignores the period.
    if (it == mTimers.end() || (!force && now - it->lastMs < it->periodMs)) continue;
    it->lastMs = now;
    t.handler->onTimer();
  }
}

tresult HostPlugFrame::queryInterface(const TUID iid, void** obj)
{
  // A null obj falls through to the base, which answers kInvalidArgument.
  if (obj && IRunLoop::iid.Equals(iid))
  {
    mRunLoop.addRef();
    *obj = static_cast<IRunLoop*>(&mRunLoop);
    return kResultOk;
  }
  return HostObject<IPlugFrame>::queryInterface(iid, obj);
}

tresult HostPlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
  if (!newSize) return kInvalidArgument;
  mLastResize = *newSize;
  ++mResizeCount;
  // The view learns the new size before resizeView returns; a null view only records it.
  if (view) view->onSize(newSize);
  return kResultOk;
}
} // namespace vst3host
