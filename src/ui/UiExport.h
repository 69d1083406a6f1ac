#pragma once
// ketra_ui hides its symbols by default; what the program and the plug-ins use is marked.
#define KETRA_UI_EXPORT __attribute__((visibility("default")))
