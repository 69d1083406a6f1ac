#pragma once
// The main window's parts that drive the processing window: the processing panel on the right and
// the element switch on page 1 of the tool area ("Оэ", "Сэ1" … "Сэ4" and "Вкл\Выкл Сообщения").
#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QRadioButton;
class QToolButton;

namespace ketra::processing {

class TForm_Obrabotka;

class ProcessingPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProcessingPanel(QWidget* parent = nullptr);
    // The window the buttons act on; nullptr disables them.
    void attach(TForm_Obrabotka* window);
    // Shows the window's state: kinds present, switches.
    void refresh();
    QToolButton* button(const QString& caption) const;

signals:
    void exitRequested();
    // The help button: the processing topic.
    void helpRequested();

private:
    QToolButton* add(const char* source, const QString& hint, bool toggle = false);
    QPointer<TForm_Obrabotka> m_window;
    QList<QToolButton*> m_buttons;
};

class ElementSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ElementSwitch(QWidget* parent = nullptr);
    void attach(TForm_Obrabotka* window);
    void refresh();
    QRadioButton* radio(int element) const { return m_radios[element - 1]; }
    QCheckBox* messages() const { return m_messages; }

private:
    QPointer<TForm_Obrabotka> m_window;
    std::array<QRadioButton*, 5> m_radios{};
    QCheckBox* m_messages;
    bool m_updating = false;
};

} // namespace ketra::processing
