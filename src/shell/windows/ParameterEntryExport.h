#pragma once
// The parameter entry as the program exports it (Vvod_PAR): the dialog over the program's active
// window, on a protocol record's image and a length-prefixed Windows-1251 file name.
namespace ketra::shell {

void exportedParameterEntry(unsigned char* recordImage, const unsigned char* fileName);

} // namespace ketra::shell
