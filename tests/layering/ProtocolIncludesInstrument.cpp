// Must not compile: the protocol layer does not link the instrument.
#include "instrument/ZorvComm.h"
