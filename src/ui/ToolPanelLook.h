#pragma once
// The look of the tool areas beside the charts: a vertical two-colour gradient with a black frame.
#include "ui/UiExport.h"

class QWidget;

namespace ketra::ui {

// Paints `widget` from its own paintEvent.
KETRA_UI_EXPORT void paintToolPanel(QWidget& widget);

} // namespace ketra::ui
