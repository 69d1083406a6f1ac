#pragma once
// The outside dialogs on a protocol that processing and the document windows call: the processing
// kind (Vid_Obrabotki of Ospel), smoothing (Sglagivanie of Norvi) and the element ranges (VDiap of
// Prenn). Callers see the contracts of those libraries; the program shows our own dialogs below,
// tests answer from a script.
#include "processing/ElementRanges.h"
#include "processing/ProcessingChoice.h"
#include "processing/Smoothing.h"
#include "protocol/ProtocolRecord.h"

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ketra::processing {

class ProtocolDialogs {
public:
    virtual ~ProtocolDialogs() = default;
    // True when processing is to start; `choice` then holds the kind and the elements.
    virtual bool Vid_Obrabotki(const std::string& protocolPath, const protocol::ProtocolRecord& record,
                               ProcessingChoice& choice) = 0;
    // May smooth the record's currents; leaves `status` 1 when it did.
    virtual void Sglagivanie(const std::string& fileName, protocol::ProtocolRecord& record) = 0;
    // May change the element ranges; leaves `status` 1 when it did.
    virtual void VDiap(const std::string& fileName, protocol::ProtocolRecord& record) = 0;
};

// The dialogs below, shown modally over `parent`.
class QtProtocolDialogs : public ProtocolDialogs {
public:
    explicit QtProtocolDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    bool Vid_Obrabotki(const std::string& protocolPath, const protocol::ProtocolRecord& record,
                       ProcessingChoice& choice) override;
    void Sglagivanie(const std::string& fileName, protocol::ProtocolRecord& record) override;
    void VDiap(const std::string& fileName, protocol::ProtocolRecord& record) override;

private:
    QWidget* m_parent;
};

// "Вид обработки": the processing kind and the five element flags.
class ProcessingKindDialog : public QDialog {
    Q_OBJECT
public:
    ProcessingKindDialog(const std::string& protocolPath, const protocol::ProtocolRecord& record,
                         QWidget* parent = nullptr);
    ProcessingChoice choice() const;
    void setKind(int kind);
    QCheckBox* elementBox(int element) const { return m_elements[element - 1]; }
    QPushButton* okButton() const { return m_ok; }

private:
    void update();
    const protocol::ProtocolRecord& m_record;
    std::array<QRadioButton*, 3> m_kinds{};
    std::array<QCheckBox*, protocol::kElements> m_elements{};
    QLabel* m_problem;
    QPushButton* m_ok;
    bool m_updating = false;
};

// "Сглаживание В/А": the method, window and order, the curves to smooth and a preview of the smoothed
// curve over the original. Accepting smooths the dialog's record and sets its status to 1.
class SmoothingDialog : public QDialog {
    Q_OBJECT
public:
    SmoothingDialog(const std::string& fileName, protocol::ProtocolRecord& record, QWidget* parent = nullptr);
    SmoothingOptions options() const;
    void setOptions(const SmoothingOptions& options);
    // Draws the smoothed curve of the preview kind over the original; false when the options are bad.
    bool preview();
    QCustomPlot* chart() const { return m_chart; }
    QString problemText() const;

public slots:
    void accept() override;

private:
    protocol::ProtocolRecord& m_record;
    QComboBox* m_method;
    QSpinBox* m_window;
    QSpinBox* m_order;
    std::array<QCheckBox*, protocol::kCurveKinds> m_kinds{};
    QComboBox* m_previewKind;
    QCustomPlot* m_chart;
    QLabel* m_problem;
};

// "Диапазоны элементов": Dmin, Dmax and the reference potential of each element, in volts.
class ElementRangesDialog : public QDialog {
    Q_OBJECT
public:
    ElementRangesDialog(const std::string& fileName, protocol::ProtocolRecord& record,
                        QWidget* parent = nullptr);
    void setRange(int element, const ElementRange& range);
    QString problemText() const;

public slots:
    void accept() override;

private:
    protocol::ProtocolRecord& m_record;
    std::array<std::array<QDoubleSpinBox*, 3>, protocol::kElements> m_boxes{};
    QLabel* m_problem;
};

} // namespace ketra::processing
