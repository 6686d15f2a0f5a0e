// The animation control: plays a clip's frames on a timer. Headless like
// every control here: nothing is drawn.
#pragma once


#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"

// ---- Animation ----

KULR_ENUM(TCommonAVI, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
          aviRecycleFile, aviEmptyRecycle, aviDeleteFile)

// What an opened clip holds: frame count and size, time per frame.
struct TAnimationClip {
  int FrameCount = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  int MicroSecPerFrame = 0;
};

// The clip of a common animation: this runtime's own fixed table, since
// the images are not shipped (frame counts, sizes and rates are what the
// control reports for them). aviNone gives an empty clip.
TAnimationClip CommonAVIClip(TCommonAVI value);
// The clip in an AVI file's main header (RIFF "AVI " / LIST "hdrl" /
// "avih"); EInvalidOperation naming the file when it cannot be read or is
// not an AVI file.
TAnimationClip ReadAVIClip(const AnsiString& fileName);

// An animation clip played frame by frame. The source is CommonAVI or
// FileName (setting one clears the other). Open loads the source's clip
// (OnOpen), Active plays it: from StartFrame to StopFrame (0: the last
// frame), Repetitions times (0: until stopped). Headless, time does not
// pass by itself: whoever drives the frames (a timer of the host, a test)
// calls Step(), one frame per call; a finished play stops itself (OnStop).
// Activating without a source raises EInvalidOperation and leaves Active
// false.
class TAnimate : public TWinControl {
  KULR_CLASS(TAnimate, TWinControl)

  explicit TAnimate(TComponent* owner);

  TCommonAVI CommonAVI() const { return FCommonAVI; }
  void SetCommonAVI(TCommonAVI value);
  const AnsiString& FileName() const { return FFileName; }
  void SetFileName(const AnsiString& value);

  // Opening without a source raises EInvalidOperation.
  bool Open() const { return FOpen; }
  void SetOpen(bool value);
  bool Active() const { return FActive; }
  void SetActive(bool value);

  // 1-based; EInvalidOperation outside 1..FrameCount once a clip is open
  // (0 for StopFrame means the last frame).
  int StartFrame() const { return FStartFrame; }
  void SetStartFrame(int value);
  int StopFrame() const { return FStopFrame; }
  void SetStopFrame(int value);
  // 0: play until stopped. EInvalidOperation for a negative count.
  int Repetitions() const { return FRepetitions; }
  void SetRepetitions(int value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value) { FCenter = value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  bool Timers() const { return FTimers; }
  void SetTimers(bool value) { FTimers = value; }

  // The open clip; zeros when closed.
  int FrameCount() const { return FClip.FrameCount; }
  int FrameWidth() const { return FClip.FrameWidth; }
  int FrameHeight() const { return FClip.FrameHeight; }
  // The frame shown now (1-based); 0 when closed.
  int CurrentFrame() const { return FCurrentFrame; }
  // Repetitions finished in the running play.
  int PlayedRepetitions() const { return FPlayed; }

  // Plays frames fromFrame..toFrame count times (0: until stopped); opens
  // the clip first. EInvalidOperation for frames outside the clip or
  // fromFrame after toFrame.
  void Play(int fromFrame, int toFrame, int count);
  void Stop();
  // Stops and shows the first frame of the play range again.
  void Reset();
  // Shows the frame (stops a running play).
  void Seek(int frame);
  // One frame of time: the next frame of a running play; at the end of the
  // range the repetition is counted and the play starts over or stops.
  void Step();

  const TNotifyEvent& OnOpen() const { return FOnOpen; }
  void SetOnOpen(const TNotifyEvent& h) { FOnOpen = h; }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TNotifyEvent& h) { FOnClose = h; }
  const TNotifyEvent& OnStart() const { return FOnStart; }
  void SetOnStart(const TNotifyEvent& h) { FOnStart = h; }
  const TNotifyEvent& OnStop() const { return FOnStop; }
  void SetOnStop(const TNotifyEvent& h) { FOnStop = h; }

  void SetAutoSize(bool value) override;
  void Loaded() override;

private:
  bool HasSource() const { return FCommonAVI != aviNone || !FFileName.empty(); }
  void OpenClip();
  void CloseClip();
  void Reopen();
  void StartPlay(int fromFrame, int toFrame, int count);
  void StopPlay();
  int LastFrame() const { return FStopFrame == 0 ? FClip.FrameCount : FStopFrame; }
  void CheckFrame(int frame, const char* what) const;
  void FitToClip();

  TCommonAVI FCommonAVI = aviNone;
  AnsiString FFileName;
  TAnimationClip FClip;
  bool FOpen = false;
  bool FActive = false;
  // Open and Active read from a resource, applied in Loaded (the source may
  // come later in the resource).
  bool FPendingOpen = false;
  bool FPendingActive = false;
  int FStartFrame = 1;
  int FStopFrame = 0;
  int FRepetitions = 0;
  bool FCenter = true;
  bool FTransparent = true;
  bool FTimers = false;
  int FCurrentFrame = 0;
  int FPlayFrom = 0;
  int FPlayTo = 0;
  int FPlayCount = 0;
  int FPlayed = 0;
  TNotifyEvent FOnOpen;
  TNotifyEvent FOnClose;
  TNotifyEvent FOnStart;
  TNotifyEvent FOnStop;
};
