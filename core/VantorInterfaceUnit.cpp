// The interfaces are abstract; this unit only makes sure the header stands on its own.
#include "core/VantorInterfaceUnit.h"
