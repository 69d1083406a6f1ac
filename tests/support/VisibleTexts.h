#pragma once
// The texts a person reads in a window and everything in it: titles, labels, buttons, menus and
// their actions, tool tips, group boxes, tabs, combo box items, table and tree headers. Cell contents
// are data, not the interface's texts, and are left out. For checking a window in a language.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace ketra::test {

inline bool hasCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    return false;
}

// Each text of `root` and its children, as "objectName/Class: text".
inline QStringList visibleTexts(const QWidget* root) {
    QStringList out;
    const auto add = [&out](const QObject* where, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        const QString name = where->objectName().isEmpty() ? QString() : where->objectName();
        out << QStringLiteral("%1/%2: %3").arg(name, QString::fromLatin1(where->metaObject()->className()), text);
    };
    const std::function<void(const QAction*)> addAction = [&](const QAction* action) {
        add(action, action->text());
        add(action, action->toolTip() == QString(action->text()).remove(QLatin1Char('&')) ? QString() : action->toolTip());
        add(action, action->statusTip());
        if (const QMenu* menu = action->menu()) {
            add(menu, menu->title());
            for (const QAction* a : menu->actions()) addAction(a);
        }
    };
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>()) widgets << w;
    for (const QWidget* w : widgets) {
        if (w->isWindow()) add(w, w->windowTitle());
        add(w, w->toolTip());
        add(w, w->statusTip());
        for (const QAction* a : w->actions()) addAction(a);
        if (const auto* label = qobject_cast<const QLabel*>(w)) add(w, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) add(w, button->text());
        if (const auto* box = qobject_cast<const QGroupBox*>(w)) add(w, box->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) add(w, edit->placeholderText());
        if (const auto* menu = qobject_cast<const QMenu*>(w)) add(w, menu->title());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, tabs->tabText(i));
                add(w, tabs->tabToolTip(i));
            }
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && !combo->isEditable()) {
            for (int i = 0; i < combo->count(); ++i) add(w, combo->itemText(i));
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                add(w, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
                add(w, model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
            }
        }
    }
    return out;
}

// The texts of `root` that still hold Cyrillic letters, but for `allowed` (data of the fixture a
// window shows as it is: a file name, a method's name).
inline QStringList cyrillicTexts(const QWidget* root, const QStringList& allowed = {}) {
    QStringList out;
    for (const QString& entry : visibleTexts(root)) {
        if (!hasCyrillic(entry.section(QStringLiteral(": "), 1))) continue;
        bool data = false;
        for (const QString& a : allowed) data = data || entry.section(QStringLiteral(": "), 1).contains(a);
        if (!data) out << entry;
    }
    return out;
}

// For QVERIFY: false, with every Cyrillic text listed in the test's output, when any is left.
inline bool expectNoCyrillicTexts(const QWidget* root, const QStringList& allowed = {}) {
    const QStringList left = cyrillicTexts(root, allowed);
    for (const QString& entry : left) qWarning().noquote() << "untranslated:" << entry;
    return left.isEmpty();
}

} // namespace ketra::test
