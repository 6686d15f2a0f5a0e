/*
 * Supplies the animation control's clips and runs its play state. A clip comes either from a fixed
 * table for the common animations or from the main header of an AVI file. OpenClip loads the clip
 * into FClip and CloseClip clears it. StartPlay sets the range and count of a play, and Step then
 * moves it on by one frame per call, counting repetitions. Changing the source reopens the clip.
 * While a resource is loading, Open and Active are held in pending flags until Loaded applies
 * them.
 */
#include "platform/vcl/Animate.h"

#include <algorithm>
#include <fstream>

#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"

// The braces fill TAnimationClip in field order, so {8, 48, 50, 100000} means 8 frames of 48 by 50
// at 100000 microseconds each.
TAnimationClip CommonAVIClip(TCommonAVI value) {
  // Our own table: the common clips are not shipped, so their shape is
  // fixed here (search clips are small and loop; copy and delete clips are
  // the wide ones with a flying document).
  switch (value) {
    case aviNone: return {};
    case aviFindFolder: return {8, 48, 50, 100000};
    case aviFindFile: return {8, 48, 50, 100000};
    case aviFindComputer: return {8, 48, 50, 100000};
    case aviCopyFiles: return {20, 272, 60, 66667};
    case aviCopyFile: return {20, 272, 60, 66667};
    case aviRecycleFile: return {20, 272, 60, 66667};
    case aviEmptyRecycle: return {20, 272, 60, 66667};
    case aviDeleteFile: return {20, 272, 60, 66667};
  }
  // Reached only by a value cast from outside the enumeration.
  throw EInvalidOperation("Unknown common animation " + IntToStr(static_cast<int>(value)));
}

namespace {

// Little-endian; the caller must ensure that at + 3 lies inside data. For example, the bytes 01 02
// 00 00 give 513.
uint32_t ReadLE32(const std::string& data, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
}

}  // namespace

TAnimationClip ReadAVIClip(const AnsiString& fileName) {
  // The headers lie at the start of the file; far less than this is read.
  constexpr size_t kHeaderLimit = 1 << 20;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInvalidOperation("Cannot open the animation file \"" + fileName + "\"");
  std::string data(kHeaderLimit, '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  // Shrinks the buffer to what was actually read, so a short file gives a short string.
  data.resize(static_cast<size_t>(in.gcount()));
  // Always throws; the return type lets each caller write return fail(...).
  const auto fail = [&](const char* why) -> TAnimationClip {
    throw EInvalidOperation("\"" + fileName + "\" is not a playable AVI file: " + why);
  };
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "AVI ") != 0)
    return fail("no RIFF AVI header");
  // Top-level chunks: the header list "hdrl" holds the main header "avih".
  size_t at = 12;
  // A chunk is a 4-byte id plus a 4-byte size; a LIST also carries a 4-byte type, so at least 12
  // bytes must remain.
  while (at + 12 <= data.size()) {
    const uint32_t size = ReadLE32(data, at + 4);
    if (data.compare(at, 4, "LIST") == 0 && data.compare(at + 8, 4, "hdrl") == 0) {
      // Clamped to the bytes read, so a size field larger than the file cannot send the inner loop
      // past the data.
      const size_t end = std::min(data.size(), at + 8 + static_cast<size_t>(size));
      size_t sub = at + 12;
      while (sub + 8 <= end) {
        const uint32_t subSize = ReadLE32(data, sub + 4);
        if (data.compare(sub, 4, "avih") == 0) {
          // The fields read below (time per frame at 0, frames at 16, width at 32, height at 36)
          // need 40 bytes of body.
          if (subSize < 40 || sub + 8 + 40 > data.size()) return fail("the main header is cut short");
          const size_t h = sub + 8;
          TAnimationClip clip;
          const uint32_t perFrame = ReadLE32(data, h);
          const uint32_t frames = ReadLE32(data, h + 16);
          const uint32_t width = ReadLE32(data, h + 32);
          const uint32_t height = ReadLE32(data, h + 36);
          if (frames == 0) return fail("it holds no frames");
          // Bounds that keep the casts to int non-negative.
          if (frames > 0x7FFFFFFF || width > 0x7FFF || height > 0x7FFF || perFrame > 0x7FFFFFFF)
            return fail("the main header holds impossible values");
          clip.FrameCount = static_cast<int>(frames);
          clip.FrameWidth = static_cast<int>(width);
          clip.FrameHeight = static_cast<int>(height);
          clip.MicroSecPerFrame = static_cast<int>(perFrame);
          return clip;
        }
        // Chunks are padded to an even length: a subSize of 5 advances 8 + 5 + 1 = 14 bytes.
        sub += 8 + subSize + (subSize & 1);
      }
      return fail("the header list has no main header");
    }
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return fail("no header list");
}

// Calls the base setter directly because no clip is open yet, so there is nothing to fit.
TAnimate::TAnimate(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 100, 80);
  TWinControl::SetAutoSize(true);
}

// Built once; each Default matches the field's initial value in the header.
const TClass& TAnimate::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TAnimate> b;
    b.Property("Active", &TAnimate::Active, &TAnimate::SetActive).Default(false);
    TControl::PublishInherited<TAnimate>(b, published::Align, published::Anchors);
    TControl::PublishInherited<TAnimate>(b, published::AutoSize).Default(true);
    b.Property("Center", &TAnimate::Center, &TAnimate::SetCenter).Default(true);
    TControl::PublishInherited<TAnimate>(b, published::Color);
    b.Property("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI).Default(aviNone);
    TControl::PublishInherited<TAnimate>(b, published::Enabled);
    b.Property("FileName", &TAnimate::FileName, &TAnimate::SetFileName)
        .Property("Open", &TAnimate::Open, &TAnimate::SetOpen)
        .Default(false);
    TControl::PublishInherited<TAnimate>(b, published::ParentColor, published::ParentShowHint, published::PopupMenu);
    b.Property("Repetitions", &TAnimate::Repetitions, &TAnimate::SetRepetitions).Default(0);
    TControl::PublishInherited<TAnimate>(b, published::ShowHint);
    b.Property("StartFrame", &TAnimate::StartFrame, &TAnimate::SetStartFrame)
        .Default(1)
        .Property("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame)
        .Default(0)
        .Property("Timers", &TAnimate::Timers, &TAnimate::SetTimers)
        .Default(false)
        .Property("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent)
        .Default(true);
    TControl::PublishInherited<TAnimate>(b, published::Visible);
    b.Property("OnClose", &TAnimate::OnClose, &TAnimate::SetOnClose)
        .Property("OnOpen", &TAnimate::OnOpen, &TAnimate::SetOnOpen)
        .Property("OnStart", &TAnimate::OnStart, &TAnimate::SetOnStart)
        .Property("OnStop", &TAnimate::OnStop, &TAnimate::SetOnStop)
        .Factory();
    return b.Build();
  }();
  return record;
}

// Before a clip is open only the lower bound applies; with an 8-frame clip open, 9 is rejected.
void TAnimate::CheckFrame(int frame, const char* what) const {
  if (frame < 1 || (FOpen && frame > FClip.FrameCount))
    throw EInvalidOperation(Describe(this) + ": " + what + " " + IntToStr(frame) + " is outside the clip (1.." +
                            IntToStr(FOpen ? FClip.FrameCount : 0) + ")");
}

// If reading the file throws, FClip and FOpen stay as they were. A CommonAVI value other than
// aviNone wins over FileName.
void TAnimate::OpenClip() {
  if (!HasSource())
    throw EInvalidOperation(Describe(this) + ": no animation to open: set CommonAVI or FileName first");
  FClip = FCommonAVI != aviNone ? CommonAVIClip(FCommonAVI) : ReadAVIClip(FFileName);
  FOpen = true;
  // Clamps StartFrame into the clip: a StartFrame of 12 on an 8-frame clip shows frame 8.
  FCurrentFrame = std::min(std::max(FStartFrame, 1), FClip.FrameCount);
  FitToClip();
  Invalidate();
  if (FOnOpen) FOnOpen(this);
}

// Stops first, so OnStop fires before OnClose.
void TAnimate::CloseClip() {
  if (!FOpen) return;
  StopPlay();
  FOpen = false;
  FClip = {};
  FCurrentFrame = 0;
  Invalidate();
  if (FOnClose) FOnClose(this);
}

// A clip with a zero width or height leaves the bounds unchanged.
void TAnimate::FitToClip() {
  if (AutoSize() && FOpen && FClip.FrameWidth > 0 && FClip.FrameHeight > 0)
    SetBounds(Left(), Top(), FClip.FrameWidth, FClip.FrameHeight);
}

void TAnimate::SetAutoSize(bool value) {
  TWinControl::SetAutoSize(value);
  FitToClip();
}

// Reads the state before CloseClip clears it, because StopPlay sets FActive to false. A closed
// control stays closed; an active one is restarted with a fresh repetition count.
void TAnimate::Reopen() {
  if (IsLoading()) return;
  const bool wasOpen = FOpen, wasActive = FActive;
  CloseClip();
  if (!HasSource() || !wasOpen) return;
  OpenClip();
  if (wasActive) StartPlay(FStartFrame, LastFrame(), FRepetitions);
}

void TAnimate::SetCommonAVI(TCommonAVI value) {
  if (value == FCommonAVI) return;
  // Checked before any field changes, so a bad value leaves the source intact.
  if (value < aviNone || value > aviDeleteFile)
    throw EInvalidOperation(Describe(this) + ": unknown common animation " + IntToStr(static_cast<int>(value)));
  FCommonAVI = value;
  if (value != aviNone) FFileName.clear();
  Reopen();
}

void TAnimate::SetFileName(const AnsiString& value) {
  if (value == FFileName) return;
  FFileName = value;
  if (!value.empty()) FCommonAVI = aviNone;
  Reopen();
}

void TAnimate::SetOpen(bool value) {
  if (value == FOpen) return;
  // Only the flag is stored; the source may still be unset at this point.
  if (IsLoading()) {
    // Opened in Loaded, once the source has been read.
    FPendingOpen = value;
    return;
  }
  if (value)
    OpenClip();
  else
    CloseClip();
}

void TAnimate::SetActive(bool value) {
  // Recorded before the equality test, so a false read from the resource also replaces an earlier
  // pending true.
  if (IsLoading()) {
    FPendingActive = value;
    return;
  }
  if (value == FActive) return;
  if (!value) {
    StopPlay();
    return;
  }
  // Throws before any state change, so Active stays false.
  if (!HasSource())
    throw EInvalidOperation(Describe(this) + ": cannot play: no animation (set CommonAVI or FileName first)");
  if (!FOpen) OpenClip();
  StartPlay(FStartFrame, LastFrame(), FRepetitions);
}

void TAnimate::SetStartFrame(int value) {
  CheckFrame(value, "StartFrame");
  FStartFrame = value;
  // Restarting resets PlayedRepetitions to 0 and returns to the new first frame.
  if (FActive) StartPlay(FStartFrame, LastFrame(), FRepetitions);
}

void TAnimate::SetStopFrame(int value) {
  if (value != 0) CheckFrame(value, "StopFrame");
  FStopFrame = value;
  if (FActive) StartPlay(FStartFrame, LastFrame(), FRepetitions);
}

void TAnimate::SetRepetitions(int value) {
  if (value < 0)
    throw EInvalidOperation(Describe(this) + ": Repetitions cannot be negative (" + IntToStr(value) + ")");
  // Does not touch a running play; the count takes effect at the next start.
  FRepetitions = value;
}

// All checks come before the first assignment, so a rejected range leaves a running play
// unchanged.
void TAnimate::StartPlay(int fromFrame, int toFrame, int count) {
  CheckFrame(fromFrame, "the first frame");
  CheckFrame(toFrame, "the last frame");
  if (fromFrame > toFrame)
    throw EInvalidOperation(Describe(this) + ": the play range " + IntToStr(fromFrame) + ".." + IntToStr(toFrame) +
                            " runs backwards");
  if (count < 0) throw EInvalidOperation(Describe(this) + ": a play count cannot be negative");
  const bool wasActive = FActive;
  FPlayFrom = fromFrame;
  FPlayTo = toFrame;
  FPlayCount = count;
  FPlayed = 0;
  FCurrentFrame = fromFrame;
  FActive = true;
  // A restart while already active fires no second OnStart.
  if (!wasActive && FOnStart) FOnStart(this);
}

void TAnimate::StopPlay() {
  if (!FActive) return;
  FActive = false;
  if (FOnStop) FOnStop(this);
}

void TAnimate::Play(int fromFrame, int toFrame, int count) {
  // OpenClip may throw before the play range is checked.
  if (!FOpen) OpenClip();
  StartPlay(fromFrame, toFrame, count);
}

void TAnimate::Stop() { StopPlay(); }

void TAnimate::Reset() {
  StopPlay();
  // StartFrame is always at least 1, so only the upper bound needs clamping.
  if (FOpen) FCurrentFrame = std::min(FStartFrame, FClip.FrameCount);
}

void TAnimate::Seek(int frame) {
  if (!FOpen) throw EInvalidOperation(Describe(this) + ": Seek needs an open clip");
  // Stops only after the frame has passed its check; a rejected frame leaves the play running.
  CheckFrame(frame, "frame");
  StopPlay();
  FCurrentFrame = frame;
}

// With range 2..4 and count 2, frames go 2, 3, 4, then FPlayed becomes 1 and play returns to 2;
// next 3, 4, FPlayed becomes 2 and play stops on frame 4.
void TAnimate::Step() {
  if (!FActive) return;
  if (FCurrentFrame < FPlayTo) {
    ++FCurrentFrame;
    return;
  }
  ++FPlayed;
  // A count of 0 never stops here; only Stop or a setter ends the play.
  if (FPlayCount != 0 && FPlayed >= FPlayCount) {
    StopPlay();
    return;
  }
  FCurrentFrame = FPlayFrom;
}

void TAnimate::Loaded() {
  TWinControl::Loaded();
  // Activating opens the clip by itself, so Open is applied alone only when Active is not pending.
  if (FPendingOpen && !FPendingActive) SetOpen(true);
  if (FPendingActive) SetActive(true);
  // Cleared afterwards, so a later Loaded replays nothing.
  FPendingOpen = FPendingActive = false;
}
