/*
 * Backs the browser automation object. The dispatch table exposes Navigate and the property
 * accessors under the names scripts use. Navigate passes its first argument to the shell opener
 * and records it as the location, and CreateBrowserObject makes objects only for the browser
 * program id.
 */
#include "BrowserObject.h"

#include <strings.h>

#include "platform/win/Shell.h"

const TDispatchTable& TBrowserObject::DispatchTable() const {
  static const TDispatchTable table =
      TDispatchTableBuilder<TBrowserObject>("TBrowserObject")
          .AddMethod("Navigate", &TBrowserObject::Navigate)
          .AddProperty("LocationURL", &TBrowserObject::LocationURL)
          .AddProperty("Visible", &TBrowserObject::GetVisible, &TBrowserObject::SetVisible)
          .AddProperty("left", &TBrowserObject::GetLeft, &TBrowserObject::SetLeft)
          .AddProperty("top", &TBrowserObject::GetTop, &TBrowserObject::SetTop)
          .AddProperty("height", &TBrowserObject::GetHeight, &TBrowserObject::SetHeight)
          .AddProperty("width", &TBrowserObject::GetWidth, &TBrowserObject::SetWidth)
          .AddProperty("menubar", &TBrowserObject::GetMenuBar, &TBrowserObject::SetMenuBar)
          .AddProperty("addressbar", &TBrowserObject::GetAddressBar, &TBrowserObject::SetAddressBar)
          .AddProperty("toolbar", &TBrowserObject::GetToolBar, &TBrowserObject::SetToolBar)
          .Build();
  return table;
}

void TBrowserObject::Navigate(std::span<Variant> args) {
  // One to five arguments are accepted, the length of Navigate's full argument list, though only
  // the address is read.
  if (args.empty() || args.size() > 5)
    throw EOleError("Navigate takes the address and at most four more arguments");
  const AnsiString address = VarToStr(args[0].Deref());
  if (!ShellOpen(address)) throw EOleError("Navigate: " + GetLastShellError());
  // Set only after ShellOpen succeeds, so LocationURL keeps the last address actually opened.
  FLocation = address;
}

IDispatch* CreateBrowserObject(const char* progId) {
  if (progId == nullptr || strcasecmp(progId, BrowserProgId) != 0) return nullptr;
  return new TBrowserObject;
}
