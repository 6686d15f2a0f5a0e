// The start-up call of the condition components: registers every component
// class of this folder by name (for the form reader) and the components'
// conversion rules with the code converter. A library calls it once after
// RegisterStandardClasses and before registering its forms; calling it again
// is harmless. A new component class of this folder is registered here.
#pragma once

void RegisterComponentClasses();
