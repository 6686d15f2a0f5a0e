// The host's "--window": the plug-in's form in a GTK 3 window drawn by the
// component model's painter. Keys, typed text (the toolkit's input method
// commits, so Chinese input arrives as text) and mouse buttons go through
// the application's input door, as the test driver's do; every dialog and
// modal form shown meanwhile opens as a modal window of its own and returns
// the result its buttons set. The window closes the form when the user
// closes it, and the call returns once the form is gone or hidden.
#pragma once

#include <functional>
#include <iosfwd>

class TCustomForm;

// Exit code of a run that asked for a window where no display can be
// opened.
inline constexpr int HostRunNoDisplay = 4;

// Opens the toolkit on the display; false, with a clear message on err,
// when there is none.
bool OpenHostDisplay(std::ostream& err);

// Shows form until it is closed, freed (formGone) or hidden.
void RunHostWindow(TCustomForm& form, const std::function<bool()>& formGone);
