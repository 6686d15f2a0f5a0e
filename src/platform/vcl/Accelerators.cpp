/*
 * Reads "&" accelerator marks in captions and routes an accelerator key through a tree of
 * controls. StripAccelChars and AccelCharOf scan a caption the same way, with "&&" as a literal
 * ampersand. IsAccelerator compares ASCII letters without case, and DispatchAccelerator recurses
 * depth first until a target takes the key.
 */
#include "platform/vcl/Accelerators.h"

#include "platform/vcl/Controls.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

AnsiString StripAccelChars(std::string_view caption) {
  AnsiString text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      // A lone "&", a trailing one included, is dropped.
      text += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      text += '&';
      ++i;
    }
  }
  return text;
}

char AccelCharOf(std::string_view caption) {
  // The loop stops before the last character, so a trailing "&" marks nothing; "Save && &Exit"
  // gives 'E'.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto ch = static_cast<unsigned char>(caption[i + 1]);
    // A non-ASCII byte after "&" gives 0, and no later "&" is looked at.
    return ch < 0x80 ? caption[i + 1] : 0;
  }
  return 0;
}

bool IsAccelerator(std::string_view caption, char key) {
  const char accel = AccelCharOf(caption);
  return accel != 0 && key != 0 && AsciiLower(accel) == AsciiLower(key);
}

bool DispatchAccelerator(TWinControl* root, char key) {
  if (root == nullptr) return false;
  for (int i = 0; i < root->ControlCount(); ++i) {
    TControl* c = root->Controls(i);
    // A hidden or disabled control is skipped together with all its children.
    if (!c->Visible() || !c->Enabled()) continue;
    if (auto* target = dynamic_cast<IAcceleratorTarget*>(c); target != nullptr && target->DialogChar(key))
      return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && DispatchAccelerator(w, key)) return true;
  }
  return false;
}
