#pragma once
// Numbers in the widgets with the screen's decimal separator (common/ShownNumber): the charts' axis
// numbers and the number boxes, which show a comma or a point as the switch says and take either.
#include "ui/UiExport.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QString>

#include <string_view>

class QCustomPlot;

namespace ketra::ui {

// The number texts of a Qt locale with the screen's separator and no digit grouping.
KETRA_UI_EXPORT QLocale screenLocale();
// The plot's axis numbers (its tickers format with the plot's locale) with the screen's separator.
KETRA_UI_EXPORT void useScreenNumbers(QCustomPlot* plot);

KETRA_UI_EXPORT QString screenFixed(double value, int decimals);
KETRA_UI_EXPORT QString screenSignificant(double value, int significant);
KETRA_UI_EXPORT QString screenNumbersInText(std::string_view utf8);

// A box for a number with a fixed count of decimals: it shows the screen's separator and takes a
// comma or a point as typed (common::parseTypedNumber), whatever the system's locale.
class KETRA_UI_EXPORT ScreenNumberBox : public QDoubleSpinBox {
public:
    explicit ScreenNumberBox(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    QString bare(const QString& text) const;
};

} // namespace ketra::ui
