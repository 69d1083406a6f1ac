/*
 * Adapts Qt number widgets and chart axes to the screen's decimal separator reported by
 * common::screenSeparator. screenLocale yields a Russian or C locale without digit grouping, and
 * the text helpers wrap the common formatters in QString. ScreenNumberBox replaces
 * QDoubleSpinBox's text round trip: it shows values through screenFixed, reads typed text with
 * parseTypedNumber, and validates each keystroke so that a half-typed number stays editable.
 */
#include "ui/ScreenNumbers.h"

#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "ui/QtText.h"

#include <qcustomplot.h>

#include <cmath>

namespace ketra::ui {

QLocale screenLocale() {
    // A comma takes the Russian locale, whose decimal mark is a comma; any other separator takes
    // the C locale with its point.
    QLocale locale =
        common::screenSeparator() == ',' ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
    // Without grouping, 1234.5 is not shown as "1 234,5", and text with a group mark is not
    // accepted.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

void useScreenNumbers(QCustomPlot* plot) {
    if (plot != nullptr) plot->setLocale(screenLocale());
}

QString screenFixed(double value, int decimals) {
    return qs(common::screenFixed(value, decimals));
}

QString screenSignificant(double value, int significant) {
    return qs(common::screenSignificant(value, significant));
}

QString screenNumbersInText(std::string_view utf8) {
    return qs(common::screenNumbersInText(utf8));
}

ScreenNumberBox::ScreenNumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(screenLocale());
}

QString ScreenNumberBox::bare(const QString& text) const {
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
}

QString ScreenNumberBox::textFromValue(double value) const {
    return screenFixed(value, decimals());
}

double ScreenNumberBox::valueFromText(const QString& text) const {
    const std::optional<double> v = common::parseTypedNumber(bare(text).toStdString());
    // Text that does not parse keeps the box's current value.
    return v ? *v : value();
}

QValidator::State ScreenNumberBox::validate(QString& input, int&) const {
    QString t = bare(input);
    // On the way to a number: nothing yet, a sign, or a separator still without its decimals ("0,").
    const bool open = t.endsWith(QLatin1Char(',')) || t.endsWith(QLatin1Char('.'));
    if (open) t.chop(1);
    // A box with no decimals takes no separator at all.
    if (open && decimals() == 0) return QValidator::Invalid;
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) return QValidator::Intermediate;
    const std::optional<double> v = common::parseTypedNumber(t.toStdString());
    if (!v) return QValidator::Invalid;
    // "0,5," is cut to "0,5", which already holds a comma, so it is Invalid.
    if (open) {
        // A second separator is no number.
        if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.'))) return QValidator::Invalid;
        return QValidator::Intermediate;
    }
    // No more decimals than the box keeps.
    const qsizetype sep = std::max(t.indexOf(QLatin1Char(',')), t.indexOf(QLatin1Char('.')));
    // With 2 decimals, "1,234" has its comma at index 1 and 3 digits after it, so it is Invalid,
    // while "1,23" passes.
    if (sep >= 0 && t.size() - sep - 1 > decimals()) return QValidator::Invalid;
    // Out of range is Intermediate and not Invalid, so with a minimum of 10 the "1" on the way to
    // "15" can still be typed.
    if (*v < minimum() || *v > maximum()) return QValidator::Intermediate;
    return QValidator::Acceptable;
}

} // namespace ketra::ui
