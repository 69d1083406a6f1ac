// Must not compile: the document windows ask the connected device (time scale, training cell), never
// the simulator behind it.
#include "simulator/AnalyserSimulator.h"
