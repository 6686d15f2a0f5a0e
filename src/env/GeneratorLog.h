// The installation's profiles and generator log live in the platform runtime,
// which the host and the application server read too; the plug-in's units
// keep including them by this name.
#pragma once

#include "platform/env/GeneratorLog.h"
