// Must not compile: the Qt-free document layer does not link its windows.
#include "document/windows/ChildMDI.h"
