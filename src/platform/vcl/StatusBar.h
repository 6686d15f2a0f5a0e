// The status bar with its panels. Headless like every control here: the
// panels are laid out through the text metrics provider, owner drawing is a
// hook called with the computed rectangles, and nothing is drawn.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/StdCtrls.h"

class TStatusPanel;
class TStatusBar;

// ---- Status bar ----

KULR_ENUM(TStatusPanelStyle, psText, psOwnerDraw)
KULR_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised)

// void(StatusBar, Panel, Rect): draws an owner-drawn panel on the bar's
// Canvas.
KULR_EVENT(TDrawPanelEvent, TStatusBar*, TStatusPanel*, const TRect&);

class TStatusPanel : public TCollectionItem {
  KULR_CLASS(TStatusPanel, TCollectionItem)

  static constexpr int kDefaultWidth = 50;

  TStatusPanel() = default;

  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& value);
  // EInvalidOperation for a negative width.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);

  void Assign(const TPersistent* source) override;

protected:
  AnsiString GetDisplayName() const override;

private:
  AnsiString FText;
  int FWidth = kDefaultWidth;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelStyle FStyle = psText;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TCollection {
  KULR_CLASS(TStatusPanels, TCollection)

  explicit TStatusPanels(TStatusBar* owner);

  TStatusBar* StatusBar() const { return FStatusBar; }
  TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
  TStatusPanel* operator[](int index) const { return Items(index); }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Insert(int index) { return static_cast<TStatusPanel*>(TCollection::Insert(index)); }

protected:
  void Update(TCollectionItem* item) override;

private:
  TStatusBar* FStatusBar;
};

// A bar of panels (or, with SimplePanel, one text across the whole bar).
// Panels lie left to right, each Width wide; the last one reaches the right
// edge. An owner-drawn panel is drawn by OnDrawPanel when the bar paints;
// text panels record their text, aligned, kPanelPadding inside the panel.
class TStatusBar : public TWinControl {
  KULR_CLASS(TStatusBar, TWinControl)

  void PaintOn(TCanvas& canvas) override;

  static constexpr int kPanelPadding = 2;
  // A size grip takes this much of the last panel's right end.
  static constexpr int kSizeGripWidth = 12;

  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  // Copies the panels of value.
  void SetPanels(TStatusPanels* value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool value) { FAutoHint = value; }

  // The panel's rectangle in client coordinates; EListError out of range.
  TRect PanelRect(int index) const;
  // The panel under x; -1 when none (or SimplePanel).
  int PanelAt(int x) const;

  const TDrawPanelEvent& OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(const TDrawPanelEvent& h) { FOnDrawPanel = h; }

  TCanvas& Canvas() { return FCanvas; }
  void Repaint() override;

protected:
  virtual void DrawPanel(TStatusPanel* panel, const TRect& rect);

private:
  friend class TStatusPanels;
  void PanelsChanged();

  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  bool FSizeGrip = true;
  bool FAutoHint = false;
  TCanvas FCanvas;
  TDrawPanelEvent FOnDrawPanel;
};
