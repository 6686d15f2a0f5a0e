/*
 * Picks the edit code page: the font's when 0x81 is a lead byte there, else 936.
 */
#include "platform/vcl/StdCtrlsTypes.h"

#include "platform/rtl/CodePage.h"

int EditCodePage(const TFont& font) {
  const int cp = font.CodePage();
  return IsDBCSLeadByteEx(cp, 0x81) ? cp : 936;
}
