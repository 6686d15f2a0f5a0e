// The enumerations, owner-draw events and text code page that several
// families of standard controls share (labels and check boxes align text;
// memos and grids scroll; list boxes, combo boxes and menus draw their items
// through the owner).
//
// The code page of a control's text is its font's when that is a
// double-byte one (GB2312_CHARSET 936, CHINESEBIG5_CHARSET 950), otherwise
// 936: designed texts are GBK whatever the system code page.
#pragma once

#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
KULR_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
KULR_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
          odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
KULR_SET(TOwnerDrawState, TOwnerDrawStateItem);

// void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)
KULR_EVENT(TDrawItemEvent, TWinControl*, int, TRect, TOwnerDrawState);
// void(TWinControl* Control, int Index, int& Height)
KULR_EVENT(TMeasureItemEvent, TWinControl*, int, int&);

// The code page the text of a control in this font is edited in (see the
// top of this header).
int EditCodePage(const TFont& font);
