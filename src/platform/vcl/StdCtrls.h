// The standard controls under their old unit name: label, one-line edit,
// memo, list box, group box, check box, radio button and combo box, each
// family in a unit of its own, with the accelerators and the types they
// share. New code includes the unit it needs.
#pragma once

#include "platform/vcl/Accelerators.h"
#include "platform/vcl/ButtonControls.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/ControlItems.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/StdCtrlsTypes.h"

// ---- Registration ----
// Registers every class of this unit (concrete and abstract) for the form
// reader. The enumerations need no registration: their type records carry
// their names. Idempotent.
void RegisterStdCtrlsClasses();
