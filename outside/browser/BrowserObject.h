// The browser window a report form opens a web report in, as an automation
// object under the browser's program id. This platform has no browser to
// drive: the window's placement and bars are kept as properties, and
// Navigate hands the address to the shell's opener (which a host may take
// over, as the demo host does to print it).
#pragma once

#include "platform/com/DispatchObject.h"

inline constexpr char BrowserProgId[] = "InternetExplorer.Application";

class TBrowserObject;
IDispatch* CreateBrowserObject(const char* progId);

class TBrowserObject : public TDispatchObject {
public:
  static TDispatchRef Create() { return TDispatchRef(new TBrowserObject); }

  // Navigate(address [, flags, target frame, post data, headers]): only the
  // address is used. Raises when the opener refuses the address or cannot
  // be started, with its reason: the caller then knows the page is not shown.
  void Navigate(std::span<Variant> args);
  AnsiString LocationURL() const { return FLocation; }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  int32_t GetLeft() const { return FLeft; }
  void SetLeft(int32_t value) { FLeft = value; }
  int32_t GetTop() const { return FTop; }
  void SetTop(int32_t value) { FTop = value; }
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t value) { FHeight = value; }
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t value) { FWidth = value; }
  bool GetMenuBar() const { return FMenuBar; }
  void SetMenuBar(bool value) { FMenuBar = value; }
  bool GetAddressBar() const { return FAddressBar; }
  void SetAddressBar(bool value) { FAddressBar = value; }
  bool GetToolBar() const { return FToolBar; }
  void SetToolBar(bool value) { FToolBar = value; }

protected:
  const TDispatchTable& DispatchTable() const override;

private:
  friend IDispatch* CreateBrowserObject(const char* progId);
  TBrowserObject() = default;

  AnsiString FLocation;
  bool FVisible = false;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FHeight = 600;
  int32_t FWidth = 800;
  bool FMenuBar = true;
  bool FAddressBar = true;
  bool FToolBar = true;
};

// CreateBrowserObject(progId): a new object (reference count 0) for the
// browser's program id (ignoring ASCII case), else null; the module's factory.
