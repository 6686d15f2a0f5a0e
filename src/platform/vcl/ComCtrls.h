// The common controls under their old unit name: the page control with its
// tab sheets, the tree view, the status bar and the animation control, each
// in a unit of its own. New code includes the unit it needs.
#pragma once

#include "platform/vcl/Animate.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/TreeView.h"

// Registers every class of this unit and its enumerations.
void RegisterComCtrlsClasses();
