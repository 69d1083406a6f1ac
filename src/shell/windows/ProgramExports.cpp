// What the program itself exports to code loaded into it: the parameter entry Vvod_PAR.
#include "shell/windows/ParameterEntryExport.h"

extern "C" __attribute__((visibility("default"))) void Vvod_PAR(unsigned char* record, const unsigned char* fileName) {
    ketra::shell::exportedParameterEntry(record, fileName);
}
