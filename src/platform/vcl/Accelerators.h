// Accelerators: a caption's accelerator is the character after a single
// "&" ("&&" is a literal "&"). Controls with one implement
// IAcceleratorTarget; the form's key path (Alt+character, or a plain
// character that no focused control takes) calls DispatchAccelerator.
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

class TWinControl;

class IAcceleratorTarget {
public:
  virtual ~IAcceleratorTarget() = default;
  // True when key (ASCII letters without case) is this control's
  // accelerator and the control acted on it.
  virtual bool DialogChar(char key) = 0;
};

// The caption without its accelerator marks ("&&" becomes "&").
AnsiString StripAccelChars(std::string_view caption);
// The accelerator character of a caption, 0 when it has none.
char AccelCharOf(std::string_view caption);
// True when key is the caption's accelerator (ASCII letters without case).
bool IsAccelerator(std::string_view caption, char key);
// Offers key to every visible, enabled accelerator target inside root
// (depth first, in child order); true when one took it.
bool DispatchAccelerator(TWinControl* root, char key);
