#pragma once
// The captioned tool buttons of the method windows; the caption doubles as the object name, which
// the tests use to find a button.
#include <QLayout>
#include <QString>
#include <QToolButton>

namespace ketra::methods {

inline QToolButton* addCaptionedButton(QWidget* parent, QLayout* layout, const char* caption, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setText(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    b->setMinimumWidth(80);
    layout->addWidget(b);
    return b;
}

} // namespace ketra::methods
