#pragma once
// The captioned tool buttons of the method windows. `caption` and `hint` are source texts of
// `context`, shown in the interface's language; the Russian caption doubles as the object name, which
// the tests use to find a button.
#include <QCoreApplication>
#include <QLayout>
#include <QString>
#include <QToolButton>

namespace ketra::methods {

inline QToolButton* addCaptionedButton(QWidget* parent, QLayout* layout, const char* context,
                                       const char* caption, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setText(QCoreApplication::translate(context, caption));
    b->setObjectName(QString::fromUtf8(caption));
    b->setToolTip(QCoreApplication::translate(context, hint));
    b->setMinimumWidth(80);
    layout->addWidget(b);
    return b;
}

} // namespace ketra::methods
