#include "report_lib/windows/ReportSettingsWindow.h"

#include "report_lib/pages/PageCanvas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace ketra::report {
namespace {

const QStringList kKinds = {"Фон", "Проба", "Добавка №1", "Добавка №2", "Добавка №3", "Добавка №4"};

Colour fromQColor(const QColor& c) {
    return rgbColour(c.red(), c.green(), c.blue());
}

QFont toQFont(const RFont& f) {
    QFont q(QString::fromStdString(f.face));
    q.setPointSize(f.size > 0 ? f.size : 1);
    q.setBold(f.bold == 1);
    q.setItalic(f.italic == 1);
    q.setUnderline(f.underline == 1);
    q.setStrikeOut(f.strikeout == 1);
    return q;
}

RFont fromQFont(const QFont& q, Colour colour) {
    RFont f;
    f.face = q.family().toStdString();
    f.size = q.pointSize() > 0 ? q.pointSize() : 8;
    f.bold = q.bold() ? 1 : 0;
    f.italic = q.italic() ? 1 : 0;
    f.underline = q.underline() ? 1 : 0;
    f.strikeout = q.strikeOut() ? 1 : 0;
    f.colour = colour;
    return f;
}

void paintSwatch(QPushButton* b, Colour c) {
    b->setStyleSheet(QStringLiteral("background-color: %1; min-width: 40px;").arg(toQColor(c).name()));
}

} // namespace

ReportSettingsWindow::ReportSettingsWindow(ReportSettings& settings, std::filesystem::path programDir,
                                           dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_editor(settings), m_programDir(std::move(programDir)), m_dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Настройка визуальных компонент отчета"));
    chooseColour = [this](Colour c) -> std::optional<Colour> {
        const QColor q = QColorDialog::getColor(toQColor(c), this);
        if (!q.isValid()) return std::nullopt;
        return fromQColor(q);
    };
    chooseFont = [this](const RFont& f) -> std::optional<RFont> {
        bool ok = false;
        const QFont q = QFontDialog::getFont(&ok, toQFont(f), this);
        if (!ok) return std::nullopt;
        return fromQFont(q, f.colour);
    };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addAction = [&](const char* caption, const char* hint, auto slot) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(caption));
        if (hint != nullptr) {
            a->setToolTip(QString::fromUtf8(hint));
            a->setStatusTip(QString::fromUtf8(hint));
        }
        connect(a, &QAction::triggered, this, slot);
    };
    addAction("Ok", "Выход из настройки отчета сохраняя изменения", [this] { accept(); });
    addAction("Отмена", "Выход из настройки отчета не сохраняя изменения", [this] { cancel(); });
    addAction("Запись", "Запись настроек в файл", [this] { saveToFile(); });
    addAction("Загрузка", "Загрузка настроек из файла", [this] { loadFromFile(); });
    addAction("Восстановление", "Восстановление первоначальных настроек", [this] { restoreDefaults(); });
    addAction("Справка", nullptr, [this] { m_dialogs.showHelp(m_programDir, dialogs::kHelpReport); });
    layout->addWidget(bar);

    auto* pages = new QTabWidget(this);
    layout->addWidget(pages);
    ReportSettings& s = m_editor.settings();

    // Page "Настройка графиков:".
    auto* graphs = new QWidget;
    auto* g = new QVBoxLayout(graphs);
    {
        m_lineGroup = new QGroupBox(QStringLiteral("Линии графиков"));
        auto* f = new QFormLayout(m_lineGroup);
        auto* kind = new QComboBox;
        kind->addItems(kKinds);
        kind->setObjectName(QStringLiteral("lineKind"));
        f->addRow(QStringLiteral("Кривая:"), kind);
        QSpinBox* width = widthBox(
            30, QStringLiteral("Изменение толщины линии графика"),
            [this] { return m_editor.settings().curveWidth[m_editor.lineKind() - 1]; },
            [this](int w) { m_editor.setLineWidth(w); });
        width->setObjectName(QStringLiteral("lineWidth"));
        f->addRow(QStringLiteral("Толщина:"), width);
        QPushButton* colour = swatch(
            QStringLiteral("Изменение цвета линии графика"),
            [this] { return m_editor.settings().curveColour[m_editor.lineKind() - 1]; },
            [this](Colour c) { m_editor.setLineColour(c); });
        f->addRow(QStringLiteral("Вид:"), colour);
        connect(kind, &QComboBox::currentIndexChanged, this, [this](int i) {
            m_editor.setLineKind(i + 1);
            refresh();
        });
        m_refreshers.push_back([this, kind] { kind->setCurrentIndex(m_editor.lineKind() - 1); });
        g->addWidget(m_lineGroup);
    }
    {
        m_fillGroup = new QGroupBox(QStringLiteral("Закраска графиков"));
        auto* f = new QFormLayout(m_fillGroup);
        auto* kind = new QComboBox;
        kind->addItems(kKinds);
        f->addRow(QStringLiteral("Кривая:"), kind);
        QPushButton* colour = swatch(
            QStringLiteral("Изменение цвета закраски графика"),
            [this] { return m_editor.settings().fillColour[m_editor.fillKind() - 1]; },
            [this](Colour c) { m_editor.setFillColour(c); });
        f->addRow(QStringLiteral("Цвет:"), colour);
        connect(kind, &QComboBox::currentIndexChanged, this, [this](int i) {
            m_editor.setFillKind(i + 1);
            refresh();
        });
        m_refreshers.push_back([this, kind] { kind->setCurrentIndex(m_editor.fillKind() - 1); });
        g->addWidget(m_fillGroup);
        m_fillBox = new QCheckBox(QStringLiteral("Вкл./Откл."));
        m_fillBox->setToolTip(QStringLiteral("Включить/Выключить закраску графиков"));
        m_fillBox->setStatusTip(m_fillBox->toolTip());
        m_fillBox->setObjectName(QStringLiteral("fillBox"));
        connect(m_fillBox, &QCheckBox::toggled, this, [this](bool on) {
            if (m_refreshing) return;
            m_editor.setFillEnabled(on);
            changed();
        });
        g->addWidget(m_fillBox);
    }
    auto addLineGroup = [&](QVBoxLayout* to, const char* title, int max, const char* widthHint,
                            const char* colourHint, std::int32_t ReportSettings::*width,
                            Colour ReportSettings::*colour) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* f = new QFormLayout(box);
        f->addRow(QStringLiteral("Толщина:"),
                  widthBox(
                      max, QString::fromUtf8(widthHint), [this, width] { return m_editor.settings().*width; },
                      [this, width](int w) { m_editor.settings().*width = w; }));
        f->addRow(QStringLiteral("Цвет:"),
                  swatch(
                      QString::fromUtf8(colourHint), [this, colour] { return m_editor.settings().*colour; },
                      [this, colour](Colour c) { m_editor.settings().*colour = c; }));
        to->addWidget(box);
    };
    addLineGroup(g, "Оси", 100, "Изменение толщины осей графика", "Изменение цвета осей графика",
                 &ReportSettings::axisWidth, &ReportSettings::axisColour);
    addLineGroup(g, "Масштабная сетка", 100, "Изменение толщины осей графика", "Изменение цвета осей графика",
                 &ReportSettings::gridWidth, &ReportSettings::gridColour);
    auto addFontGroup = [&](QVBoxLayout* to, const char* title, const char* hint, const char* sampleText,
                            RFont ReportSettings::*font) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* h = new QHBoxLayout(box);
        auto* sample = new QLabel(QString::fromUtf8(sampleText));
        h->addWidget(fontButton(QString::fromUtf8(hint), sample, font));
        h->addWidget(sample, 1);
        to->addWidget(box);
    };
    addFontGroup(g, "Подписи под графиками", "Изменение фонта подписей под графиками", "По оси X - ...",
                 &ReportSettings::labelFont);
    addFontGroup(g, "Цифры на осях", "Изменение фонта цифр на осях графиков", "12345.67890",
                 &ReportSettings::numbersFont);
    pages->addTab(graphs, QStringLiteral("Настройка графиков:"));

    // Page "Общие настройки:".
    auto* general = new QWidget;
    auto* gen = new QVBoxLayout(general);
    addLineGroup(gen, "Разделительные линии отделов", 100,
                 "Изменение толщины линий разделяющих разделы отчета",
                 "Изменение цвета линий разделяющих разделы отчета", &ReportSettings::separatorWidth,
                 &ReportSettings::separatorColour);
    addFontGroup(gen, "Название  разделов отчета", "Изменение фонта названий разделов отчета",
                 "1. Графики ...", &ReportSettings::titleFont);
    {
        auto* box = new QGroupBox(QStringLiteral("Настройки для печати"));
        auto* f = new QFormLayout(box);
        QSpinBox* factor = widthBox(
            100, QString(), [this] { return static_cast<int>(m_editor.settings().printLineFactor); },
            [this](int v) { m_editor.settings().printLineFactor = static_cast<std::uint8_t>(v); });
        factor->setObjectName(QStringLiteral("printFactor"));
        f->addRow(QStringLiteral("Толщина всех линий при печати"), factor);
        gen->addWidget(box);
    }
    gen->addStretch(1);
    pages->addTab(general, QStringLiteral("Общие настройки:"));

    m_status = new QStatusBar(this);
    layout->addWidget(m_status);
    (void)s;
    m_editor.open();
    refresh();
}

QSpinBox* ReportSettingsWindow::widthBox(int max, const QString& hint, std::function<int()> get,
                                         std::function<void(int)> set) {
    auto* box = new QSpinBox;
    box->setRange(1, max);
    box->setToolTip(hint);
    box->setStatusTip(hint);
    connect(box, &QSpinBox::valueChanged, this, [this, set](int v) {
        if (m_refreshing) return;
        set(v);
        changed();
    });
    m_refreshers.push_back([box, get] { box->setValue(get()); });
    return box;
}

QPushButton* ReportSettingsWindow::swatch(const QString& hint, std::function<Colour()> get,
                                          std::function<void(Colour)> set) {
    auto* b = new QPushButton;
    b->setToolTip(hint);
    b->setStatusTip(hint);
    connect(b, &QPushButton::clicked, this, [this, get, set, b] {
        const auto c = chooseColour(get());
        if (!c) return;
        set(*c);
        paintSwatch(b, *c);
        changed();
    });
    m_refreshers.push_back([b, get] { paintSwatch(b, get()); });
    return b;
}

QPushButton* ReportSettingsWindow::fontButton(const QString& hint, QLabel* sample,
                                              RFont ReportSettings::*font) {
    auto* b = new QPushButton(QStringLiteral("Шрифт"));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    connect(b, &QPushButton::clicked, this, [this, font] {
        const auto f = chooseFont(m_editor.settings().*font);
        if (!f) return;
        m_editor.settings().*font = *f;
        refresh();
        changed();
    });
    m_refreshers.push_back([this, sample, font] {
        const RFont& f = m_editor.settings().*font;
        sample->setFont(toQFont(f));
        QPalette p = sample->palette();
        p.setColor(QPalette::WindowText, toQColor(f.colour));
        sample->setPalette(p);
    });
    return b;
}

void ReportSettingsWindow::refresh() {
    m_refreshing = true;
    for (auto& r : m_refreshers)
        r();
    m_fillBox->setChecked(m_editor.fillEnabled());
    m_lineGroup->setEnabled(!m_editor.fillEnabled());
    m_fillGroup->setEnabled(m_editor.fillEnabled());
    m_refreshing = false;
}

void ReportSettingsWindow::changed() {
    m_lineGroup->setEnabled(!m_editor.fillEnabled());
    m_fillGroup->setEnabled(m_editor.fillEnabled());
    if (m_preview) m_preview();
}

void ReportSettingsWindow::saveToFile() {
    dialogs::FileChoice choice;
    choice.title = "Запись настроек в файл";
    choice.start = m_programDir / "base_pr" / "base";
    choice.filter = "файлы настроек (*.cfr)|*.cfr|все файлы (*.*)|*.*";
    choice.defaultSuffix = "cfr";
    const auto file = m_dialogs.chooseSaveFile(choice);
    if (!file) return;
    if (const auto error = m_editor.save(*file)) m_dialogs.errorBox(*error);
}

void ReportSettingsWindow::loadFromFile() {
    dialogs::FileChoice choice;
    choice.title = "Загрузка настроек из файла";
    choice.start = m_programDir / "base_pr" / "base";
    choice.filter = "файлы настроек (*.cfr)|*.cfr|все файлы (*.*)|*.*";
    const auto file = m_dialogs.chooseOpenFile(choice);
    if (!file) return;
    const auto error = m_editor.load(*file);
    refresh();
    changed();
    if (error) m_dialogs.errorBox(*error);
}

void ReportSettingsWindow::restoreDefaults() {
    m_editor.restore();
    refresh();
    changed();
}

void ReportSettingsWindow::cancel() {
    m_editor.restore();
    refresh();
    changed();
    reject();
}

bool ReportSettingsWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

} // namespace ketra::report
