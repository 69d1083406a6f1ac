#pragma once
// The measurement panel of the main window: the start picture with its six zones, "стоп", "эхо",
// the cycles box, the parameter labels, "Выбор ", the run check boxes, "Средняя" and "Добавка". It
// only renders and forwards; the document window in measurement mode drives it.
#include "instrument/MeasurementRun.h"

#include <QLabel>
#include <QWidget>

#include <array>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace ketra::document {

// The picture with the six start zones.
class StartPicture : public QWidget {
    Q_OBJECT
public:
    explicit StartPicture(QWidget* parent = nullptr);
    void setActive(bool active) { m_active = active; }
    // The kind whose highlight is shown, 0 for none.
    int highlighted() const { return m_highlight; }
    QSize sizeHint() const override;

signals:
    void startRequested(int kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_active = true;
    int m_highlight = 0;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class MeasurementPanel : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementPanel(QWidget* parent = nullptr);

    StartPicture* picture() const { return m_picture; }
    QToolButton* stopButton() const { return m_stop; }
    QToolButton* echoButton() const { return m_echo; }
    QSpinBox* cyclesBox() const { return m_cycles; }
    ClickableLabel* parameterLabel(instrument::ParameterId id) const { return m_labels[std::size_t(id)]; }
    QCheckBox* runBox(int run) const { return m_runs[std::size_t(run - 1)]; }
    QPushButton* averageButton() const { return m_average; }
    QPushButton* additionsButton() const { return m_additions; }
    QPushButton* chooseKindButton() const { return m_choose; }
    void showPage(int page);
    int page() const;

    void setParameterLabels(const std::array<std::string, instrument::kParameterCount>& texts);
    // Parameter labels and the cycles box; the start zones follow (inactive while a run is under way).
    void setControlsEnabled(bool enabled);
    void setRunCheckBoxes(const instrument::RunCheckBoxes& boxes);
    void setAveragingEnabled(bool enabled);
    void setForcedCleaningEnabled(bool enabled);
    // The code of TForm_Par for a parameter label.
    static char parameterCode(instrument::ParameterId id);

signals:
    void startRequested(int kind);
    void stopRequested();
    void echoRequested();
    void cyclesChanged(int cycles);
    void parameterClicked(instrument::ParameterId id);
    void chooseKindRequested();
    void averageRequested();
    void additionsRequested();
    void runToggled(int run);
    // Purpose text of a control under the mouse, for the operations line.
    void purposeText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStackedWidget* m_pages;
    StartPicture* m_picture;
    QToolButton* m_stop;
    QToolButton* m_echo;
    QSpinBox* m_cycles;
    std::array<ClickableLabel*, instrument::kParameterCount> m_labels{};
    std::array<QCheckBox*, 10> m_runs{};
    QPushButton* m_choose;
    QPushButton* m_average;
    QPushButton* m_additions;
};

} // namespace ketra::document
