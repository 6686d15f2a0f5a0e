// The data-access basics under their old unit name: fields (Fields.h), the
// data set (DataSet.h), and the data source with the links data-aware
// controls hold (DataSource.h). New code includes the unit it needs.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"

// Registers the field classes, TDataSource (for form resources).
void RegisterDBClasses();
