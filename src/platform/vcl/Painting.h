// Painting the component model on a paint device: the walk over a control
// tree (each visible control clipped to its bounds, children after their
// parent, in z-order), the picture of a form with its frame and caption
// bar, and the shapes the controls share (3D edges, button faces, check
// marks, arrows, the focus rectangle). Each control's own drawing lives next
// to it (its PaintOn); this unit only reads the model.
#pragma once

#include <memory>

#include "platform/vcl/Graphics.h"

class TCanvas;
class TControl;
class TCustomForm;
class TPaintDevice;
class TPaintImage;

// The frame a form's picture gets around its client area.
inline constexpr int kFormPictureBorder = 1;
inline constexpr int kFormCaptionHeight = 20;

// Paints the control and its visible children with (0, 0) at the control's
// top-left.
void PaintControlTree(TControl& control, TPaintDevice& device);
// The client area of the form, as a window shows it.
void PaintFormClient(TCustomForm& form, TPaintDevice& device);
// The form in a frame with its caption bar (active caption colours), as
// pictures show it: an image of (Width + 2) x (Height + caption + 2).
std::unique_ptr<TPaintImage> PaintFormPicture(TCustomForm& form);

// ---- Shared shapes (all in the canvas's coordinates) ----
// One-pixel edges: top and left in topLeft, bottom and right in bottomRight.
void Frame3D(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight);
// A raised face (buttons) filled with face, or pressed when down.
void DrawButtonFace(TCanvas& canvas, const TRect& rect, TColor face, bool down);
// The two-pixel sunken edge of an edit or a list, filled with fill.
void DrawSunkenField(TCanvas& canvas, const TRect& rect, TColor fill);
// A check mark inside the rectangle.
void DrawCheckMark(TCanvas& canvas, const TRect& rect, TColor color);
// A small triangle pointing down, centred in the rectangle.
void DrawDownArrow(TCanvas& canvas, const TRect& rect, TColor color);
// Text in the canvas's font, in clGrayText with a white shadow when
// disabled, clipped to nothing (TextOut with a clear brush).
void DrawControlText(TCanvas& canvas, int x, int y, std::string_view text, bool enabled);
