#pragma once
// VST3 binary interface, base layer: result codes, interface identifiers,
// FUnknown, byte streams, the plug-in factory and the host application.
//
// Declared here from the published layout of the interface on Linux/GCC:
// every interface is a struct of pure virtual functions whose vtable order is
// the declaration order (FUnknown's three entries first), calls use the
// platform's default convention, and structs have natural alignment.
// Header-only: the host loader and the tests include it without linking.

#include <cstdint>
#include <cstring>

namespace vst3
{
using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using tresult = int32;
using FIDString = const char8*;
using TUID = char[16];

// Result codes of the non-COM platforms.
enum EResult : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6
};

// A 16-byte identifier. On Linux the four 32-bit words are laid out most
// significant byte first (the non-COM order).
struct Uid
{
  uint8 bytes[16];

  static constexpr Uid Make(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
  {
    return Uid{{uint8(l1 >> 24), uint8(l1 >> 16), uint8(l1 >> 8), uint8(l1), uint8(l2 >> 24), uint8(l2 >> 16),
                uint8(l2 >> 8), uint8(l2), uint8(l3 >> 24), uint8(l3 >> 16), uint8(l3 >> 8), uint8(l3), uint8(l4 >> 24),
                uint8(l4 >> 16), uint8(l4 >> 8), uint8(l4)}};
  }
  bool Equals(const void* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
  const char* Data() const { return reinterpret_cast<const char*>(bytes); }
  void CopyTo(TUID dst) const { std::memcpy(dst, bytes, 16); }
};

struct FUnknown
{
  static constexpr Uid iid = Uid::Make(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

// Seekable byte stream given by the host for state.
struct IBStream : FUnknown
{
  static constexpr Uid iid = Uid::Make(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum EStreamSeekMode : int32
  {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2
  };
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
};

struct IPluginBase : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
};

// ---- factory ---------------------------------------------------------------

struct PFactoryInfo
{
  enum EFlags : int32
  {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4
  };
  static constexpr int kURLSize = 256;
  static constexpr int kEmailSize = 128;
  static constexpr int kNameSize = 64;

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

struct PClassInfo
{
  static constexpr int32 kManyInstances = 0x7FFFFFFF;
  static constexpr int kCategorySize = 32;
  static constexpr int kNameSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

enum EComponentFlags : uint32
{
  kDistributable = 1 << 0,
  kSimpleModeSupported = 1 << 1
};

struct PClassInfo2
{
  static constexpr int kSubCategoriesSize = 128;
  static constexpr int kVendorSize = 64;
  static constexpr int kVersionSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

struct PClassInfoW
{
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};

struct IPluginFactory : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

struct IPluginFactory2 : IPluginFactory
{
  static constexpr Uid iid = Uid::Make(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

struct IPluginFactory3 : IPluginFactory2
{
  static constexpr Uid iid = Uid::Make(0x4555A2AB, 0xC1234E2F, 0x8D3C9C1A, 0x2A23BB8E);
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
};

// ---- host context -----------------------------------------------------------

using String128 = char16[128];

struct IHostApplication : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

// Module entry points exported by a Linux VST3 binary.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo layout");
static_assert(sizeof(PClassInfo) == 116, "PClassInfo layout");
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 layout");
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW layout");
} // namespace vst3
