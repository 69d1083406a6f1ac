// Must not compile: the serial layer knows its backends only through the device table.
#include "simulator/AnalyserSimulator.h"
