/*
 * Builds the settings window TAForm_Tunvik: four tab pages (graphics, additions, COM port,
 * archive) over a SettingsSession, with a live ExamplePreview beside them. Graph controls write
 * straight into the session's GraphDesign and then call changed(), which redraws the preview.
 * refreshControls pushes the record back into the controls with m_filling set, so their change
 * signals write nothing back. Line buttons go through m_lineEditor and applyLineEdit. "ОК" checks
 * and saves the archive choice, the language and both settings files in that order, while
 * "Установить" on the port page writes port.dat and ComPorts.txt at once.
 */
#include "settings_lib/windows/NST_Tool.h"

#include "language/Language.h"

#include "ui/VoltammogramChart.h"
#include "settings_lib/PortPage.h"
#include "settings_lib/windows/Show_Grf.h"
#include "settings_lib/windows/Wid_Col.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::settings {

// The picture of one port row: the computer's socket and the line to the analyser, drawn through
// when the port is the chosen one. A click chooses the port.
class PortPicture : public QWidget {
public:
    // `choose` is called with this row's port on a left click; the picture changes only when
    // setChosen is called, which choosePort does.
    PortPicture(int port, std::function<void(int)> choose, QWidget* parent)
        : QWidget(parent), m_port(port), m_choose(std::move(choose)) {
        setFixedSize(130, 34);
        setCursor(Qt::PointingHandCursor);
    }
    void setChosen(bool on) {
        m_chosen = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(70, 90, 130));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(4, 7, 46, 20), 4, 4);
        p.setPen(Qt::white);
        p.drawText(QRect(4, 7, 46, 20), Qt::AlignCenter, QStringLiteral("COM%1").arg(m_port));
        p.setPen(QPen(m_chosen ? QColor(0, 150, 60) : QColor(170, 170, 170), m_chosen ? 3 : 1,
                      m_chosen ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(52, 17, 118, 17);
        p.setBrush(m_chosen ? QColor(0, 150, 60) : QColor(200, 200, 200));
        p.drawEllipse(QPoint(120, 17), 5, 5);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_choose(m_port);
    }

private:
    int m_port;
    std::function<void(int)> m_choose;
    bool m_chosen = false;
};

namespace {

using ui::qs;

// Alpha is dropped and the top bit stays clear, so a colour picked here replaces any system colour
// with a plain RGB value.
Colour fromQColor(const QColor& c) {
    return rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

// The swatch is a 28×14 icon filled with the colour; refreshControls repaints it from the record.
void paintSwatch(QToolButton* b, Colour c) {
    QPixmap pm(28, 14);
    pm.fill(ui::toQColor(c));
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
}

// Where each font keeps its size in the record.
std::int32_t& fontSize(GraphDesign& d, ChartFont f) {
    // Returns a reference so the font code can both read and assign the size; ChartTitle, and any
    // value past the first four, goes to chartTitleSize.
    switch (f) {
    case ChartFont::BottomNumbers:
        return d.bottomNumbersSize;
    case ChartFont::LeftNumbers:
        return d.leftNumbersSize;
    case ChartFont::BottomTitle:
        return d.bottomTitleSize;
    case ChartFont::LeftTitle:
        return d.leftTitleSize;
    default:
        return d.chartTitleSize;
    }
}

// The ten pictures in the order of the format values 1 to 10, so combo index i stands for value i
// + 1.
QStringList numberFormats() {
    return {QStringLiteral("####0"),     QStringLiteral("###0"),      QStringLiteral("#,###0.####"),
            QStringLiteral("#,###0.0"),  QStringLiteral("#,###0.00"), QStringLiteral("#,###0.000"),
            QStringLiteral("#,##0.###"), QStringLiteral("#,##0.0"),   QStringLiteral("#,##0.00"),
            QStringLiteral("#,##0.000")};
}

} // namespace

// The session is loaded before any page is built, and the pages are built before the preview
// exists; changed() ignores calls until m_preview is set and m_filling is cleared.
TAForm_Tunvik::TAForm_Tunvik(std::filesystem::path programDir, dialogs::Dialogs& dialogs, QWidget* parent)
    : FramedDialog(QCoreApplication::translate("TAForm_Tunvik", "Настройка"),
                   QCoreApplication::translate("TAForm_Tunvik", "\"НАСТРОЙКА - Ketra 4.4\" "), parent),
      m_session(programDir), m_dialogs(dialogs), m_lineEditor([this](const LineEdit& edit, QWidget* parent) {
          // m_lineEditor holds the call that shows the line and colour window; editLine reaches
          // that window only through it.
          return runLineWindow(edit, m_dialogs, parent);
      }),
      m_archivePage(programDir) {
    setObjectName(QStringLiteral("TAForm_Tunvik"));
    m_session.load();
    // Controls report nothing into the records until they have been filled from them.
    m_filling = true;

    // The button bar is the first row of the body, above the tabs and the preview.
    auto* bar = new QHBoxLayout;
    body()->addLayout(bar);
    auto* ok = toolButton(
        QStringLiteral("SpdBtn_OK"), QCoreApplication::translate("TAForm_Tunvik", "ОК"),
        QCoreApplication::translate("TAForm_Tunvik", "Ввод параметров настройки и выход из панели"),
        QCoreApplication::translate(
            "TAForm_Tunvik", "Назначение : Ввод и запись параметров настройки в файл и выход из панели"));
    auto* exitB = toolButton(
        QStringLiteral("SpdBtn_Exit"), QCoreApplication::translate("TAForm_Tunvik", "Выход"),
        QCoreApplication::translate("TAForm_Tunvik", "Выход из панели без ввода параметров настройки"),
        QCoreApplication::translate("TAForm_Tunvik",
                                    "Назначение : Выход из панели без ввода параметров настройки"));
    auto* show = toolButton(
        QStringLiteral("SpdBtn_Show"), QCoreApplication::translate("TAForm_Tunvik", "Показать"),
        QCoreApplication::translate("TAForm_Tunvik", "Показать результат настройки графики кривых"),
        QCoreApplication::translate(
            "TAForm_Tunvik",
            "Назначение : Показать результат настройки графики кривых спектра и концентрации"));
    auto* write = toolButton(
        QStringLiteral("SpdBtn_Write"), QCoreApplication::translate("TAForm_Tunvik", "Запись"),
        QCoreApplication::translate("TAForm_Tunvik", "Запись параметров настройки в отдельный файл"),
        QCoreApplication::translate("TAForm_Tunvik",
                                    "Назначение : Запись параметров настройки в отдельный файл"));
    auto* load = toolButton(
        QStringLiteral("SpdBtn_Load"), QCoreApplication::translate("TAForm_Tunvik", "Загрузка"),
        QCoreApplication::translate("TAForm_Tunvik", "Загрузка параметров настройки из файла"),
        QCoreApplication::translate("TAForm_Tunvik", "Назначение : Загрузка параметров настройки из файла"));
    auto* help =
        toolButton(QStringLiteral("SpdBtn_Help"), QCoreApplication::translate("TAForm_Tunvik", "Справка"),
                   QCoreApplication::translate("TAForm_Tunvik", "Справочник Ketra"),
                   QCoreApplication::translate("TAForm_Tunvik", "Справочник Ketra"));
    // The buttons go into the bar left to right in this order; the stretch keeps them at the left
    // end.
    for (QToolButton* b : {ok, exitB, show, write, load, help})
        bar->addWidget(b);
    bar->addStretch(1);
    ui::connectGuarded(ok, &QToolButton::clicked, this, m_dialogs, [this] { this->okClick(); });
    ui::connectGuarded(exitB, &QToolButton::clicked, this, m_dialogs, [this] { this->exitClick(); });
    // The title strip's close box does the same as "Выход".
    ui::connectGuarded(titleStrip()->closeBox(), &QToolButton::clicked, this, m_dialogs,
                       [this] { this->exitClick(); });
    ui::connectGuarded(show, &QToolButton::clicked, this, m_dialogs, [this] { this->showClick(); });
    // The result is not used: the session reports its own failures, and a cancelled choice does
    // nothing.
    ui::connectGuarded(write, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_session.saveNamedSet(m_dialogs); });
    ui::connectGuarded(load, &QToolButton::clicked, this, m_dialogs, [this] {
        // The controls are refilled only when a set was taken over; a cancelled or refused file
        // leaves the record and the controls as they were.
        if (m_session.loadNamedSet(m_dialogs)) refreshControls();
    });
    ui::connectGuarded(help, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_dialogs.showHelp(m_session.programDir(), 22); });

    // The tabs take three parts of the width and the preview two.
    auto* columns = new QHBoxLayout;
    body()->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 3);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont hf = m_heading->font();
    hf.setBold(true);
    m_heading->setFont(hf);
    left->addWidget(m_heading);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->addTab(buildGraphsPage(), QCoreApplication::translate("TAForm_Tunvik", " Графики "));
    m_tabs->addTab(buildMorePage(), QCoreApplication::translate("TAForm_Tunvik", " Дополнение"));
    m_tabs->addTab(buildPortPage(), QCoreApplication::translate("TAForm_Tunvik", " СОМ порт "));
    m_tabs->addTab(buildArchivePage(), QCoreApplication::translate("TAForm_Tunvik", "Архив"));
    // The tab bar gets a status text of its own, so hovering over the page names fills the status
    // line.
    setStatusText(m_tabs->tabBar(),
                  QCoreApplication::translate("TAForm_Tunvik", "Назначение : Страницы настройки"));
    left->addWidget(m_tabs, 1);
    // The click signal arrives before the tab changes, so m_tabClicked tells the currentChanged
    // handler that the change came from the mouse; a click on the tab already shown changes
    // nothing, so its heading is set here.
    ui::connectGuarded(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, m_dialogs, [this](int i) {
        m_tabClicked = true;
        if (i == m_tabs->currentIndex()) setHeading(i, true);
    });
    ui::connectGuarded(m_tabs, &QTabWidget::currentChanged, this, m_dialogs, [this](int i) {
        // The flag is reset after each change, so a later change through setCurrentIndex gets the
        // plain heading.
        setHeading(i, m_tabClicked);
        m_tabClicked = false;
    });

    auto* previewBox =
        new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", "Результат настройки"), this);
    auto* pl = new QVBoxLayout(previewBox);
    // The mark colours come from the display record once, when the window opens.
    m_preview = new ExamplePreview(m_session.programDir(), previewBox);
    m_preview->setMinimumSize(380, 300);
    m_preview->applyMarkColours(m_session.display());
    pl->addWidget(m_preview);
    columns->addWidget(previewBox, 2);

    // Tab 0 is shown first with its plain heading.
    m_tabs->setCurrentIndex(0);
    setHeading(0, false);
    const int port = m_session.portFromFile();
    // Only a port.dat number from 1 to 4 preselects a row; any other leaves all four rows
    // unchosen.
    if (port >= 1 && port <= 4) choosePort(port);
    updatePortDevice();
    // Must come last: it fills every control from the record, clears m_filling and draws the
    // preview for the first time.
    refreshControls();
    resize(1180, 640);
}

// Looks up a descendant by object name and gives null when there is none; refreshControls depends
// on the names given when the pages are built.
QAbstractButton* TAForm_Tunvik::button(const QString& objectName) const {
    return findChild<QAbstractButton*>(objectName);
}

QSpinBox* TAForm_Tunvik::spinBox(const QString& objectName) const {
    return findChild<QSpinBox*>(objectName);
}

QComboBox* TAForm_Tunvik::comboBox(const QString& objectName) const {
    return findChild<QComboBox*>(objectName);
}

// Each bar button gets a short tooltip for hovering and a longer purpose text for the status line.
QToolButton* TAForm_Tunvik::toolButton(const QString& name, const QString& caption, const QString& hint,
                                       const QString& status) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setMinimumSize(78, 30);
    setStatusText(b, status);
    return b;
}

// The texts are marked for translation here and translated when shown; a tab outside 0 to 3 leaves
// the heading as it is.
void TAForm_Tunvik::setHeading(int tab, bool clicked) {
    static const char* headings[] = {
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Установка параметров настройки графики"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Установка параметров графики для кривых"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Установка последовательного порта связи компьютера с прибором"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Выбор базы данных архива результатов")};
    if (tab < 0 || tab > 3) return;
    QString text = QCoreApplication::translate("TAForm_Tunvik", headings[tab]);
    // Only the "Дополнение" page has a second heading, used when it was reached by a click.
    if (tab == 1 && clicked)
        text = QCoreApplication::translate("TAForm_Tunvik",
                                           "Установка параметров графики для кривых буфера и концентрации");
    m_heading->setText(text);
}

// An empty status gives the button no status text, as for the wall buttons.
QAbstractButton* TAForm_Tunvik::lineButton(QWidget* parent, const QString& name, const QString& caption,
                                           LineTarget target, const QString& status) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!status.isEmpty()) setStatusText(b, status);
    ui::connectGuarded(b, &QPushButton::clicked, this, m_dialogs, [this, target] { editLine(target); });
    return b;
}

// The swatch is registered under its name twice: m_swatches holds the button and m_swatchFields
// the member pointer of its colour, so refreshControls can repaint each one from the record.
QToolButton* TAForm_Tunvik::colourSwatch(QWidget* parent, const QString& name, Colour GraphDesign::*field,
                                         const QString& status) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    setStatusText(b, status);
    m_swatches.insert(name, b);
    m_swatchFields.insert(name, field);
    // The current colour is read from the record on each click, so a loaded set or a line edit
    // made since is what the dialog opens with.
    ui::connectGuarded(b, &QToolButton::clicked, this, m_dialogs, [this, field] {
        const QColor c = QColorDialog::getColor(ui::toQColor(m_session.design().*field), this,
                                                QCoreApplication::translate("TAForm_Tunvik", "Цвет"));
        // A cancelled colour dialog returns an invalid colour, and the record stays as it was.
        if (!c.isValid()) return;
        m_session.design().*field = fromQColor(c);
        changed();
    });
    return b;
}

QAbstractButton* TAForm_Tunvik::fontButton(QWidget* parent, const QString& name, const QString& caption,
                                           ChartFont font, const QString& status) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    setStatusText(b, status);
    ui::connectGuarded(b, &QPushButton::clicked, this, m_dialogs, [this, font] {
        // Name, size and style are read from the record on each click, indexed by the ChartFont
        // value.
        GraphDesign& d = m_session.design();
        const int i = static_cast<int>(font);
        QFont initial(qs(d.fontNames[i].utf8()));
        // The dialog is opened with a positive size: a stored size of 0 or less opens it at 1
        // point.
        initial.setPointSize(std::max(1, static_cast<int>(fontSize(d, font))));
        initial.setBold(d.fontStyles[i] & kFontBold);
        initial.setItalic(d.fontStyles[i] & kFontItalic);
        initial.setUnderline(d.fontStyles[i] & kFontUnderline);
        initial.setStrikeOut(d.fontStyles[i] & kFontStrikeOut);
        bool ok = false;
        const QFont f =
            QFontDialog::getFont(&ok, initial, this, QCoreApplication::translate("TAForm_Tunvik", "Шрифт"));
        if (!ok) return;
        d.fontNames[i].setUtf8(f.family().toStdString());
        // pointSize() is -1 for a font sized in pixels, and the old size is kept then.
        fontSize(d, font) = f.pointSize() > 0 ? f.pointSize() : fontSize(d, font);
        // The style byte is rebuilt from the four flags alone: a stored 0x15 (bold, underline and
        // bit 0x10) left at bold only becomes 0x01.
        d.fontStyles[i] =
            std::uint8_t((f.bold() ? kFontBold : 0) | (f.italic() ? kFontItalic : 0) |
                         (f.underline() ? kFontUnderline : 0) | (f.strikeOut() ? kFontStrikeOut : 0));
        changed();
    });
    return b;
}

QSpinBox* TAForm_Tunvik::spin(QWidget* parent, const QString& name, int min, int max, const QString& status,
                              std::function<void(int)> store) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    if (!status.isEmpty()) setStatusText(s, status);
    ui::connectGuarded(s, &QSpinBox::valueChanged, this, m_dialogs, [this, store = std::move(store)](int v) {
        // Values set while the controls are filled from the record are not stored back, and the
        // preview is redrawn only for user changes.
        if (m_filling) return;
        store(v);
        changed();
    });
    return s;
}

namespace {

// The frames of the graphics page: caption, place on the page and the purpose of the whole frame.
struct GraphsGroup {
    // row and column place the frame in the page's grid; a null status gives the frame no status
    // text.
    const char* caption;
    int row, column;
    const char* status;
};
// The enumerators index kGraphsGroups and the frame lists of buildGraphsPage, so their order must
// stay that of the table.
enum GraphsGroupId { kLines, kNumbers, kTitles, kTicks, kFormats, kMargins, kThreeD };
const GraphsGroup kGraphsGroups[] = {
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", " Линии "), 0, 0, nullptr},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", " Шрифт цифр "), 0, 1, nullptr},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", " Шрифты заголовков"), 0, 2, nullptr},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", " Деления осей "), 1, 0, nullptr},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Формат значений"), 1, 1,
     QT_TRANSLATE_NOOP("TAForm_Tunvik",
                       "Назначение : Формат чисел откладываемых по осям Х и Y на графике вольтамперограммы")},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Отступления %"), 1, 2, nullptr},
    {QT_TRANSLATE_NOOP("TAForm_Tunvik", "3х мерный"), 2, 0, nullptr},
};

// One control of the graphics page, in the order of the window (which is also the order of Tab).
struct GraphsControl {
    enum Kind {
        Label,      // caption only
        Line,       // the line window for `line`
        Font,       // the font dialog for `font`
        Swatch,     // the colour dialog for `colour`
        Spin,       // a number from 0 (or 1) to `max`, kept by `store`; `buddy`: the label before names it
        RasterMode, // the frame's raster mode
        Format,     // the number format of an axis (`max`: 0 Y, 1 X)
        ThreeD,     // the 3D switch
    } kind;
    // group is a GraphsGroupId; row, column and columnSpan place the control in that frame's own
    // grid.
    int group;
    int row, column, columnSpan;
    const char* name;
    const char* caption;
    const char* status;
    // The remaining fields are read only for the kinds that use them; the table fills them by
    // position, so its entries put `{}` in the fields they skip.
    LineTarget line = {};
    ChartFont font = {};
    Colour GraphDesign::*colour = nullptr;
    // For Format, `max` is not a bound but the axis.
    int min = 0, max = 0;
    // A plain function pointer, so the table can stay constant; buildGraphsPage wraps it into the
    // spin's callback.
    void (*store)(GraphDesign&, int) = nullptr;
    // Set only on the depth spin: it becomes the buddy of the "3&D%" label before it, so that
    // label's mnemonic moves focus to the spin.
    bool buddy = false;
};

// Each purpose text is shared by a font button and the swatch beside it, so both show the same
// status line.
const char* const kNumbersX =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, вид и стиль шрифта цифр по оси Х графиков");
const char* const kNumbersY =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, вид и стиль шрифта цифр по оси Y графиков");
const char* const kTitleX =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, вид и стиль шрифта заголовка по оси Х графиков");
const char* const kTitleY =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, вид и стиль шрифта заголовка по оси Y графиков");
const char* const kTitleMain =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, вид и стиль шрифта основного заголовка графиков");
const char* const kFormatStatus = QT_TRANSLATE_NOOP(
    "TAForm_Tunvik", "Назначение : Формат чисел откладываемых по осям Х и Y на графике вольтамперограммы");
const char* const kMarginStatus =
    QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Значение велечины отсупления графика от границ окна");

using C = GraphsControl;
// The tick spins run from 0 to 10, the margin spins from 0 to 100 and the depth spin from 1 to
// 100. The four margin spins sit at the top, left, right and bottom of a 3×3 cross in their frame,
// each at the side it sets. CB_FormatY carries axis 0 and CB_FormatX axis 1 in `max`. The "3D" and
// "3&D%" captions are not translated.
const GraphsControl kGraphsControls[] = {
    {C::Line, kLines, 0, 0, 1, "Btn_Frame", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Контур"),
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет, толщина линии контура панелей графиков"),
     LineTarget::Frame},
    {C::Line, kLines, 0, 1, 1, "Btn_AxisX", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось - X"),
     QT_TRANSLATE_NOOP("TAForm_Tunvik",
                       "Назначение : Цвет, толщина линии оси Х графиков спектра и концентрации"),
     LineTarget::BottomAxis},
    {C::Line, kLines, 1, 0, 1, "Btn_AxisY", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось - Y"),
     QT_TRANSLATE_NOOP("TAForm_Tunvik",
                       "Назначение : Цвет, толщина линии оси Y графиков спектра и концентрации"),
     LineTarget::LeftAxis},
    {C::Line, kLines, 1, 1, 1, "Btn_Grid", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Сетка"),
     QT_TRANSLATE_NOOP("TAForm_Tunvik",
                       "Назначение : Цвет, толщина и стиль линий масштабной сетки для графиков"),
     LineTarget::Grid},
    {C::Label, kLines, 2, 0, 2, nullptr, QT_TRANSLATE_NOOP("TAForm_Tunvik", "Режим контура"), nullptr},
    {C::RasterMode, kLines, 3, 0, 2, "CB_RasterMode", nullptr,
     QT_TRANSLATE_NOOP(
         "TAForm_Tunvik",
         "Назначение : Установка режима окраски рабочего поля графиков спектра и концентрации")},
    {C::Line, kLines, 4, 0, 1, "Btn_Panel", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Цвет панели"),
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет раскраски панелей графиков"), LineTarget::Panel},
    {C::Line, kLines, 4, 1, 1, "Btn_Back", QT_TRANSLATE_NOOP("TAForm_Tunvik", "Цвет р. поля "),
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Цвет раскраски рабочего поля графиков"),
     LineTarget::Back},

    {C::Font,
     kNumbers,
     0,
     0,
     1,
     "Btn_FontNumbersX",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось X"),
     kNumbersX,
     {},
     ChartFont::BottomNumbers},
    {C::Swatch,
     kNumbers,
     0,
     1,
     1,
     "Sw_NumbersX",
     nullptr,
     kNumbersX,
     {},
     {},
     &GraphDesign::bottomNumbersColour},
    {C::Font,
     kNumbers,
     1,
     0,
     1,
     "Btn_FontNumbersY",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось Y"),
     kNumbersY,
     {},
     ChartFont::LeftNumbers},
    {C::Swatch,
     kNumbers,
     1,
     1,
     1,
     "Sw_NumbersY",
     nullptr,
     kNumbersY,
     {},
     {},
     &GraphDesign::leftNumbersColour},

    {C::Font,
     kTitles,
     0,
     0,
     1,
     "Btn_FontTitleX",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось X"),
     kTitleX,
     {},
     ChartFont::BottomTitle},
    {C::Swatch, kTitles, 0, 1, 1, "Sw_TitleX", nullptr, kTitleX, {}, {}, &GraphDesign::bottomTitleColour},
    {C::Font,
     kTitles,
     1,
     0,
     1,
     "Btn_FontTitleY",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось Y"),
     kTitleY,
     {},
     ChartFont::LeftTitle},
    {C::Swatch, kTitles, 1, 1, 1, "Sw_TitleY", nullptr, kTitleY, {}, {}, &GraphDesign::leftTitleColour},
    {C::Font,
     kTitles,
     2,
     0,
     1,
     "Btn_FontTitle",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Заголовок"),
     kTitleMain,
     {},
     ChartFont::ChartTitle},
    {C::Swatch, kTitles, 2, 1, 1, "Sw_Title", nullptr, kTitleMain, {}, {}, &GraphDesign::chartTitleColour},

    {C::Label, kTicks, 0, 0, 1, nullptr, QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось Х "), nullptr},
    {C::Spin,
     kTicks,
     0,
     1,
     1,
     "SpinE_TicksX",
     nullptr,
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка числа делений по оси Х графиков"),
     {},
     {},
     nullptr,
     0,
     10,
     [](GraphDesign& d, int v) { d.bottomMinorTicks = v; }},
    {C::Label, kTicks, 1, 0, 1, nullptr, QT_TRANSLATE_NOOP("TAForm_Tunvik", "Ось Y"), nullptr},
    {C::Spin,
     kTicks,
     1,
     1,
     1,
     "SpinE_TicksY",
     nullptr,
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка числа делений по оси Y графиков"),
     {},
     {},
     nullptr,
     0,
     10,
     [](GraphDesign& d, int v) { d.leftMinorTicks = v; }},

    {C::Label, kFormats, 0, 0, 1, nullptr, QT_TRANSLATE_NOOP("TAForm_Tunvik", "По оси  Y"), nullptr},
    {C::Label, kFormats, 0, 1, 1, nullptr, QT_TRANSLATE_NOOP("TAForm_Tunvik", "По оси  Х"), nullptr},
    {C::Format, kFormats, 1, 0, 1, "CB_FormatY", nullptr, kFormatStatus, {}, {}, nullptr, 0, 0},
    {C::Format, kFormats, 1, 1, 1, "CB_FormatX", nullptr, kFormatStatus, {}, {}, nullptr, 0, 1},

    {C::Spin,
     kMargins,
     0,
     1,
     1,
     "SpinE_MarginTop",
     nullptr,
     kMarginStatus,
     {},
     {},
     nullptr,
     0,
     100,
     [](GraphDesign& d, int v) { d.marginTop = std::uint8_t(v); }},
    {C::Spin,
     kMargins,
     1,
     0,
     1,
     "SpinE_MarginLeft",
     nullptr,
     kMarginStatus,
     {},
     {},
     nullptr,
     0,
     100,
     [](GraphDesign& d, int v) { d.marginLeft = std::uint8_t(v); }},
    {C::Spin,
     kMargins,
     1,
     2,
     1,
     "SpinE_MarginRight",
     nullptr,
     kMarginStatus,
     {},
     {},
     nullptr,
     0,
     100,
     [](GraphDesign& d, int v) { d.marginRight = std::uint8_t(v); }},
    {C::Spin,
     kMargins,
     2,
     1,
     1,
     "SpinE_MarginBottom",
     nullptr,
     kMarginStatus,
     {},
     {},
     nullptr,
     0,
     100,
     [](GraphDesign& d, int v) { d.marginBottom = std::uint8_t(v); }},

    {C::ThreeD, kThreeD, 0, 0, 1, "ChB_3D", "3D",
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установить\\Отменить трехмерный режим показа графика")},
    {C::Label, kThreeD, 0, 1, 1, nullptr, "3&D%", nullptr},
    {C::Spin,
     kThreeD,
     0,
     2,
     1,
     "SpinE_Depth",
     nullptr,
     QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Значение велечины \"объёмности\" в трехмерном режиме"),
     {},
     {},
     nullptr,
     1,
     100,
     [](GraphDesign& d, int v) { d.depth3D = std::uint8_t(v); },
     true},
};

// Modes 1..11 of the frame pen, named by what they draw.
const char* const kRasterModes[] = {QT_TRANSLATE_NOOP("TAForm_Tunvik", "всегда чёрный"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "цвет пера"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "фон И НЕ перо"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "перо И НЕ фон"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "перо ИЛИ фон"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "перо ИЛИ НЕ фон"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "не рисовать"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "НЕ фон"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "НЕ (перо ИЛИ фон)"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "НЕ (перо ИСКЛ. ИЛИ фон)"),
                                    QT_TRANSLATE_NOOP("TAForm_Tunvik", "перо ИСКЛ. ИЛИ фон")};

} // namespace

QWidget* TAForm_Tunvik::buildGraphsPage() {
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    // The callbacks keep this pointer to the session's record; loadNamedSet assigns into the same
    // object, so the pointer stays valid for the window's life.
    GraphDesign* d = &m_session.design();

    std::vector<QGroupBox*> groups;
    std::vector<QGridLayout*> grids;
    // One frame per kGraphsGroups entry, pushed in table order, so groups[i] and grids[i] belong
    // to GraphsGroupId i.
    for (const GraphsGroup& group : kGraphsGroups) {
        auto* box = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", group.caption), page);
        if (group.status) setStatusText(box, QCoreApplication::translate("TAForm_Tunvik", group.status));
        groups.push_back(box);
        grids.push_back(new QGridLayout(box));
        g->addWidget(box, group.row, group.column);
    }

    // The last label made, which a later control with `buddy` set attaches to.
    QLabel* lastLabel = nullptr;
    for (const GraphsControl& c : kGraphsControls) {
        QGroupBox* box = groups[std::size_t(c.group)];
        const QString name = c.name ? QString::fromLatin1(c.name) : QString();
        const QString caption =
            c.caption ? QCoreApplication::translate("TAForm_Tunvik", c.caption) : QString();
        const QString status = c.status ? QCoreApplication::translate("TAForm_Tunvik", c.status) : QString();
        QWidget* w = nullptr;
        switch (c.kind) {
        case C::Label:
            w = lastLabel = new QLabel(caption, box);
            break;
        case C::Line:
            w = lineButton(box, name, caption, c.line, status);
            break;
        case C::Font:
            w = fontButton(box, name, caption, c.font, status);
            break;
        case C::Swatch:
            w = colourSwatch(box, name, c.colour, status);
            break;
        case C::Spin: {
            const auto store = c.store;
            // The table's plain store function gets the record through `d`.
            QSpinBox* s = spin(box, name, c.min, c.max, status, [d, store](int v) { store(*d, v); });
            if (c.buddy && lastLabel) lastLabel->setBuddy(s);
            w = s;
            break;
        }
        case C::RasterMode: {
            auto* raster = new QComboBox(box);
            raster->setObjectName(name);
            for (const char* mode : kRasterModes)
                raster->addItem(QCoreApplication::translate("TAForm_Tunvik", mode));
            setStatusText(raster, status);
            ui::connectGuarded(raster, &QComboBox::currentIndexChanged, this, m_dialogs, [this, d](int i) {
                // Index -1 comes with a cleared combo and is never stored; entry i is mode i + 1,
                // so the first entry stores 1.
                if (m_filling || i < 0) return;
                d->frameRasterMode = i + 1;
                changed();
            });
            w = raster;
            break;
        }
        case C::Format: {
            auto* format = new QComboBox(box);
            format->setObjectName(name);
            format->addItems(numberFormats());
            setStatusText(format, status);
            const int axis = c.max;
            ui::connectGuarded(
                format, &QComboBox::currentIndexChanged, this, m_dialogs, [this, d, axis](int i) {
                    if (m_filling || i < 0) return;
                    (axis == 0 ? d->leftNumberFormat : d->bottomNumberFormat) = std::uint8_t(i + 1);
                    changed();
                });
            w = format;
            break;
        }
        case C::ThreeD: {
            auto* on3d = new QCheckBox(caption, box);
            on3d->setObjectName(name);
            setStatusText(on3d, status);
            ui::connectGuarded(on3d, &QCheckBox::toggled, this, m_dialogs, [this, d](bool on) {
                if (m_filling) return;
                d->view3D = on ? 1 : 0;
                changed();
            });
            w = on3d;
            break;
        }
        }
        // Each control takes one row; the raster caption and its combo span both columns of their
        // frame.
        grids[std::size_t(c.group)]->addWidget(w, c.row, c.column, 1, c.columnSpan);
    }

    auto* walls = new QTabWidget(page);
    setStatusText(walls, QCoreApplication::translate("TAForm_Tunvik",
                                                     "Назначение : Параметры стенок в трехмерном режиме"));
    // side 0 builds the left wall and 1 the bottom one; the suffixes make the names
    // refreshControls looks for.
    for (int side = 0; side < 2; ++side) {
        auto* w = new QWidget(walls);
        auto* wl = new QGridLayout(w);
        const QString suffix = side == 0 ? QStringLiteral("Left") : QStringLiteral("Bottom");
        wl->addWidget(lineButton(w, QStringLiteral("Btn_WallFill") + suffix,
                                 QCoreApplication::translate("TAForm_Tunvik", "Окраска"),
                                 side == 0 ? LineTarget::LeftWallFill : LineTarget::BottomWallFill,
                                 QString()),
                      0, 0);
        wl->addWidget(lineButton(w, QStringLiteral("Btn_WallBorder") + suffix,
                                 QCoreApplication::translate("TAForm_Tunvik", "Бордюр"),
                                 side == 0 ? LineTarget::LeftWallBorder : LineTarget::BottomWallBorder,
                                 QString()),
                      0, 1);
        wl->addWidget(new QLabel(QCoreApplication::translate("TAForm_Tunvik", "Толшина стенки "), w), 1, 0);
        // The thickness spin stores the border width of its side; its range is 0 to 30 on the left
        // wall and 0 to 10 on the bottom.
        wl->addWidget(
            spin(w, QStringLiteral("SpinE_WallWidth") + suffix, 0, side == 0 ? 30 : 10, QString(),
                 [d, side](int v) { (side == 0 ? d->leftWallBorderWidth : d->bottomWallBorderWidth) = v; }),
            1, 1);
        walls->addTab(w, side == 0 ? QCoreApplication::translate("TAForm_Tunvik", "Левая стенка")
                                   : QCoreApplication::translate("TAForm_Tunvik", "Правая стенка"));
    }
    // The wall tabs take row 2 beside the 3D frame, and the empty row 3 takes the spare height.
    g->addWidget(walls, 2, 1, 1, 2);
    g->setRowStretch(3, 1);
    return page;
}

QWidget* TAForm_Tunvik::buildMorePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    GraphDesign* d = &m_session.design();

    auto* curves = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", " Линии спектра "), page);
    auto* cl = new QHBoxLayout(curves);
    static const char* kindStatus[] = {
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Фон"),       QT_TRANSLATE_NOOP("TAForm_Tunvik", "Проба"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Добавка 1"), QT_TRANSLATE_NOOP("TAForm_Tunvik", "Добавка 2"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "Добавка 3"), QT_TRANSLATE_NOOP("TAForm_Tunvik", "Добавка 4")};
    // Kinds 1 to 6 get buttons Btn_Curve1 to Btn_Curve6, whose targets are Curve1 to Curve6
    // through curveTarget.
    for (int k = 1; k <= kCurveKinds; ++k) {
        // The kind's full name goes into the purpose text, e.g. kind 3 gives "Добавка 1".
        const QString status =
            QCoreApplication::translate("TAForm_Tunvik",
                                        "Назначение : Цвет, толщина и стиль линии \"%1\" на графике")
                .arg(QCoreApplication::translate("TAForm_Tunvik", kindStatus[k - 1]));
        cl->addWidget(lineButton(curves, QStringLiteral("Btn_Curve%1").arg(k), qs(curveButtonCaption(k)),
                                 curveTarget(k), status));
    }
    v->addWidget(curves);

    auto* gradient = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", " Градиент "), page);
    auto* gl = new QGridLayout(gradient);
    auto* shown = new QCheckBox(QCoreApplication::translate("TAForm_Tunvik", "Показать"), gradient);
    shown->setObjectName(QStringLiteral("ChB_Gradient"));
    setStatusText(shown,
                  QCoreApplication::translate(
                      "TAForm_Tunvik",
                      "Назначение : Установить\\Отменить градиентную окраску графика вольтамперограммы"));
    // The box sets gradientShown directly; the panel's line window edits the same byte the other
    // way round.
    ui::connectGuarded(shown, &QCheckBox::toggled, this, m_dialogs, [this, d](bool on) {
        if (m_filling) return;
        d->gradientShown = on ? 1 : 0;
        changed();
    });
    gl->addWidget(shown, 0, 0);
    const QString startStatus = QCoreApplication::translate(
        "TAForm_Tunvik", "Назначение : Цвет стартового цвета градиентной окраски графика вольтамперограммы");
    const QString endStatus = QCoreApplication::translate(
        "TAForm_Tunvik", "Назначение : Цвет финишного цвета градиентной окраски графика вольтамперограммы");
    // view 0 edits the processing ("Анализ") gradient colours, view 1 the measurement ones.
    for (int view = 0; view < 2; ++view) {
        auto* box = new QGroupBox(view == 0 ? QCoreApplication::translate("TAForm_Tunvik", "Анализ")
                                            : QCoreApplication::translate("TAForm_Tunvik", "Измерение"),
                                  gradient);
        auto* bl = new QHBoxLayout(box);
        const QString suffix = view == 0 ? QStringLiteral("Processing") : QStringLiteral("Measurement");
        bl->addWidget(
            lineButton(box, QStringLiteral("Btn_GradStart") + suffix,
                       QCoreApplication::translate("TAForm_Tunvik", "Старт"),
                       view == 0 ? LineTarget::GradientStartProcessing : LineTarget::GradientStartMeasurement,
                       startStatus));
        bl->addWidget(lineButton(
            box, QStringLiteral("Btn_GradEnd") + suffix,
            QCoreApplication::translate("TAForm_Tunvik", "Конец"),
            view == 0 ? LineTarget::GradientEndProcessing : LineTarget::GradientEndMeasurement, endStatus));
        gl->addWidget(box, 1, view);
    }
    auto* dir = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", " Направление "), gradient);
    auto* dl = new QVBoxLayout(dir);
    // Captions in the order of the window, with the direction byte each one sets.
    const struct {
        const char* caption;
        int byte;
        const char* status;
    } dirs[4] = {
        {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Сверху вниз"), 0,
         QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка направления градиента сверху вниз")},
        {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Снизу вверх"), 1,
         QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка направления градиента снизу вверх")},
        {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Справа налево"), 3,
         QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка направления градиента справо налево")},
        {QT_TRANSLATE_NOOP("TAForm_Tunvik", "Слева направо"), 2,
         QT_TRANSLATE_NOOP("TAForm_Tunvik", "Назначение : Установка направления градиента слева направо")}};
    // The third radio in the window sets byte 3 (right to left) and the fourth byte 2, since the
    // bytes follow the record's order; m_directions and the object names are indexed by byte, not
    // by place.
    for (const auto& e : dirs) {
        auto* r = new QRadioButton(QCoreApplication::translate("TAForm_Tunvik", e.caption), dir);
        r->setObjectName(QStringLiteral("RB_Direction%1").arg(e.byte));
        setStatusText(r, QCoreApplication::translate("TAForm_Tunvik", e.status));
        m_directions[e.byte] = r;
        const int byte = e.byte;
        ui::connectGuarded(r, &QRadioButton::toggled, this, m_dialogs, [this, d, byte](bool on) {
            // Only the newly checked radio stores, since unchecking the old one also sends
            // toggled; the bytes are written one-hot, so byte 3 gives {0, 0, 0, 1}.
            if (m_filling || !on) return;
            for (int i = 0; i < 4; ++i)
                d->gradientDirections[i] = i == byte ? 1 : 0;
            changed();
        });
        dl->addWidget(r);
    }
    // The direction frame spans both rows of the gradient frame in its third column.
    gl->addWidget(dir, 0, 2, 2, 1);
    v->addWidget(gradient);
    v->addWidget(buildLanguageBox(page));
    v->addStretch(1);
    return page;
}

// m_storedLanguage keeps the choice as read, so okClick writes the language only when it changed.
QWidget* TAForm_Tunvik::buildLanguageBox(QWidget* parent) {
    auto* box = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", "Язык интерфейса"), parent);
    box->setObjectName(QStringLiteral("GB_Language"));
    auto* l = new QVBoxLayout(box);
    m_language = new QComboBox(box);
    m_language->setObjectName(QStringLiteral("CB_Language"));
    // Each language is named in itself, whatever the interface's language.
    m_language->addItem(QCoreApplication::translate("TAForm_Tunvik", "Как в системе"),
                        static_cast<int>(language::Choice::System));
    m_language->addItem(QStringLiteral("Русский"), static_cast<int>(language::Choice::Russian));
    m_language->addItem(QStringLiteral("English"), static_cast<int>(language::Choice::English));
    setStatusText(m_language,
                  QCoreApplication::translate("TAForm_Tunvik", "Назначение : Язык надписей программы"));
    m_storedLanguage = static_cast<int>(language::storedChoice());
    // A stored choice not in the list makes findData return -1, which shows "Как в системе".
    m_language->setCurrentIndex(std::max(0, m_language->findData(m_storedLanguage)));
    l->addWidget(m_language);
    auto* note = new QLabel(
        QCoreApplication::translate("TAForm_Tunvik", "Язык меняется при следующем запуске программы."), box);
    note->setObjectName(QStringLiteral("Lb_LanguageNote"));
    note->setWordWrap(true);
    l->addWidget(note);
    return box;
}

QWidget* TAForm_Tunvik::buildPortPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* group = new QGroupBox(
        QCoreApplication::translate("TAForm_Tunvik", " Выбор порта связи Зорв-9 с компьютером "), page);
    auto* gl = new QGridLayout(group);
    static const char* labels[] = {
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "      Установить  порт СОМ 1           >>"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "      Установить порт СОМ 2           >>"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "      Установить порт СОМ 3           >>"),
        QT_TRANSLATE_NOOP("TAForm_Tunvik", "      Установить порт СОМ 4           >>")};
    // Each COM row can be chosen three ways, the picture, the flat label button and the radio, and
    // all go to choosePort; indices 0 to 3 of the arrays hold COM1 to COM4.
    for (int i = 0; i < 4; ++i) {
        const int port = i + 1;
        m_portPictures[i] = new PortPicture(
            port, [this](int p) { choosePort(p); }, group);
        auto* label = new QPushButton(QCoreApplication::translate("TAForm_Tunvik", labels[i]), group);
        label->setFlat(true);
        label->setObjectName(QStringLiteral("Lb_Port%1").arg(port));
        m_portRadios[i] = new QRadioButton(group);
        m_portRadios[i]->setObjectName(QStringLiteral("RB_Port%1").arg(port));
        ui::connectGuarded(label, &QPushButton::clicked, this, m_dialogs, [this, port] { choosePort(port); });
        ui::connectGuarded(m_portRadios[i], &QRadioButton::clicked, this, m_dialogs,
                           [this, port] { choosePort(port); });
        gl->addWidget(m_portPictures[i], i, 0);
        gl->addWidget(label, i, 1);
        gl->addWidget(m_portRadios[i], i, 2);
    }
    v->addWidget(group);

    auto* chosen = new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", "Выбран порт"), page);
    auto* cl = new QHBoxLayout(chosen);
    m_portPanel = new QLabel(chosen);
    m_portPanel->setObjectName(QStringLiteral("Pnl_Port"));
    cl->addWidget(m_portPanel, 1);
    auto* set = new QPushButton(QCoreApplication::translate("TAForm_Tunvik", "Установить"), chosen);
    set->setObjectName(QStringLiteral("Btn_SetPort"));
    ui::connectGuarded(set, &QPushButton::clicked, this, m_dialogs, [this] { this->setPortClick(); });
    cl->addWidget(set);
    v->addWidget(chosen);

    // Which device the chosen number reaches on this computer, and the devices to map it to.
    auto* device = new QGroupBox(
        QCoreApplication::translate("TAForm_Tunvik", "Устройство порта на этом компьютере"), page);
    auto* dl = new QVBoxLayout(device);
    m_deviceText = new QLabel(device);
    m_deviceText->setObjectName(QStringLiteral("Lb_PortDevice"));
    m_deviceText->setWordWrap(true);
    dl->addWidget(m_deviceText);
    m_deviceBox = new QComboBox(device);
    m_deviceBox->setObjectName(QStringLiteral("CB_PortDevice"));
    // Editable, so a device not in the list can be typed in.
    m_deviceBox->setEditable(true);
    m_deviceBox->setToolTip(
        QCoreApplication::translate("TAForm_Tunvik", "sim — встроенный имитатор анализатора"));
    // The offered devices are read once, when the page is built.
    for (const std::string& d : candidateDevices())
        m_deviceBox->addItem(qs(d));
    dl->addWidget(m_deviceBox);
    dl->addWidget(new QLabel(QCoreApplication::translate(
                                 "TAForm_Tunvik", "«Установить» записывает выбор в Base_Pr\\ComPorts.txt."),
                             device));
    v->addWidget(device);
    v->addStretch(1);
    return page;
}

QWidget* TAForm_Tunvik::buildArchivePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* group =
        new QGroupBox(QCoreApplication::translate("TAForm_Tunvik", " База данных архива результатов "), page);
    auto* gl = new QVBoxLayout(group);
    m_archiveSqlite =
        new QRadioButton(QCoreApplication::translate("TAForm_Tunvik", "Файл SQLite рабочего места"), group);
    m_archiveSqlite->setObjectName(QStringLiteral("RB_ArchiveSqlite"));
    gl->addWidget(m_archiveSqlite);
    m_sqliteText = new QLabel(group);
    m_sqliteText->setObjectName(QStringLiteral("Lb_ArchiveFile"));
    m_sqliteText->setWordWrap(true);
    m_sqliteText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gl->addWidget(m_sqliteText);
    m_archiveShared = new QRadioButton(
        QCoreApplication::translate("TAForm_Tunvik", "Общая база PostgreSQL лаборатории"), group);
    m_archiveShared->setObjectName(QStringLiteral("RB_ArchivePostgres"));
    gl->addWidget(m_archiveShared);

    m_sharedBox = new QWidget(group);
    auto* form = new QGridLayout(m_sharedBox);
    // Each call puts a caption and a line edit into one row of the form, both children of
    // m_sharedBox, so they are disabled with it.
    const auto field = [this, form](int row, const QString& caption, const QString& name) {
        auto* edit = new QLineEdit(m_sharedBox);
        edit->setObjectName(name);
        form->addWidget(new QLabel(caption, m_sharedBox), row, 0);
        form->addWidget(edit, row, 1);
        return edit;
    };
    m_pgHost = field(0, QCoreApplication::translate("TAForm_Tunvik", "Сервер"), QStringLiteral("Ed_PgHost"));
    m_pgPort = field(1, QCoreApplication::translate("TAForm_Tunvik", "Порт"), QStringLiteral("Ed_PgPort"));
    m_pgDatabase = field(2, QCoreApplication::translate("TAForm_Tunvik", "База данных"),
                         QStringLiteral("Ed_PgDatabase"));
    m_pgUser =
        field(3, QCoreApplication::translate("TAForm_Tunvik", "Пользователь"), QStringLiteral("Ed_PgUser"));
    m_pgSslMode = new QComboBox(m_sharedBox);
    m_pgSslMode->setObjectName(QStringLiteral("CB_PgSslMode"));
    // The empty mode is shown as a descriptive text but keeps the empty string as item data, which
    // archiveChoice returns.
    for (const std::string& mode : archiveSslModes())
        m_pgSslMode->addItem(mode.empty()
                                 ? QCoreApplication::translate("TAForm_Tunvik", "не задан (как решит libpq)")
                                 : qs(mode),
                             qs(mode));
    form->addWidget(
        new QLabel(QCoreApplication::translate("TAForm_Tunvik", "Режим TLS (sslmode)"), m_sharedBox), 4, 0);
    form->addWidget(m_pgSslMode, 4, 1);
    auto* password = new QLabel(
        QCoreApplication::translate("TAForm_Tunvik", "Пароль Ketra не хранит: он берётся из файла ~/.pgpass "
                                                     "(или из файла, названного переменной PGPASSFILE)."),
        m_sharedBox);
    password->setWordWrap(true);
    form->addWidget(password, 5, 0, 1, 2);
    gl->addWidget(m_sharedBox);
    v->addWidget(group);

    QString note = QCoreApplication::translate(
        "TAForm_Tunvik", "«ОК» записывает выбор в Base_Pr\\Archive.ini; он действует со следующего "
                         "запуска программы.");
    // The note also warns when KETRA_DB is set and adds any problem met when the stored choice was
    // read.
    if (const std::string env = ArchiveSettingPage::environmentOverride(); !env.empty())
        note +=
            QStringLiteral("\n") +
            QCoreApplication::translate(
                "TAForm_Tunvik", "Сейчас базу задаёт переменная KETRA_DB (%1), она важнее этой настройки.")
                .arg(qs(env));
    if (!m_archivePage.loadProblem().empty()) note += QStringLiteral("\n") + qs(m_archivePage.loadProblem());
    auto* noteLabel = new QLabel(note, page);
    noteLabel->setObjectName(QStringLiteral("Lb_ArchiveNote"));
    noteLabel->setWordWrap(true);
    v->addWidget(noteLabel);
    v->addStretch(1);

    // The loaded choice is shown only after every control exists; the two radios share a parent
    // and are auto-exclusive, so watching one radio's toggle covers switching either way.
    showArchiveChoice(m_archivePage.loaded());
    ui::connectGuarded(m_archiveSqlite, &QRadioButton::toggled, this, m_dialogs,
                       [this](bool) { updateArchiveControls(); });
    return page;
}

void TAForm_Tunvik::showArchiveChoice(const ArchiveChoice& choice) {
    // The path is kept aside: archiveChoice returns it, not the label's text.
    m_sqlitePath = choice.sqlitePath;
    m_sqliteText->setText(QString::fromStdString(choice.sqlitePath.string()));
    (choice.shared ? m_archiveShared : m_archiveSqlite)->setChecked(true);
    m_pgHost->setText(qs(choice.host));
    m_pgPort->setText(qs(choice.port));
    m_pgDatabase->setText(qs(choice.database));
    m_pgUser->setText(qs(choice.user));
    // A stored mode the combo does not offer shows its first entry.
    m_pgSslMode->setCurrentIndex(std::max(0, m_pgSslMode->findData(qs(choice.sslMode))));
    updateArchiveControls();
}

void TAForm_Tunvik::updateArchiveControls() {
    // The PostgreSQL fields can be edited only while the shared base is chosen.
    m_sharedBox->setEnabled(m_archiveShared->isChecked());
}

ArchiveChoice TAForm_Tunvik::archiveChoice() const {
    // The widgets' texts are taken as they stand; okClick checks them through urlOf before
    // anything is saved.
    ArchiveChoice c;
    c.shared = m_archiveShared->isChecked();
    c.sqlitePath = m_sqlitePath;
    c.host = m_pgHost->text().toStdString();
    c.port = m_pgPort->text().toStdString();
    c.database = m_pgDatabase->text().toStdString();
    c.user = m_pgUser->text().toStdString();
    c.sslMode = m_pgSslMode->currentData().toString().toStdString();
    return c;
}

QLineEdit* TAForm_Tunvik::lineEdit(const QString& objectName) const {
    return findChild<QLineEdit*>(objectName);
}

void TAForm_Tunvik::choosePort(int port) {
    // A number outside 1 to 4 is ignored; choosing only marks the rows, and the files are written
    // by "Установить".
    if (port < 1 || port > 4) return;
    m_chosenPort = port;
    for (int i = 0; i < 4; ++i) {
        m_portRadios[i]->setChecked(i + 1 == port);
        m_portPictures[i]->setChosen(i + 1 == port);
    }
    m_portPanel->setText(QCoreApplication::translate("TAForm_Tunvik", "Выбран порт COM%1").arg(port));
    updatePortDevice();
}

void TAForm_Tunvik::updatePortDevice() {
    // With no row chosen, port.dat's number is used as read, even one outside 1 to 4; 0 gives
    // "Порт не выбран."
    const int port = m_chosenPort != 0 ? m_chosenPort : m_session.portFromFile();
    if (port < 1) {
        m_deviceText->setText(QCoreApplication::translate("TAForm_Tunvik", "Порт не выбран."));
        return;
    }
    const QString device = qs(resolvedPortDevice(port, m_session.programDir()));
    QString text = QCoreApplication::translate("TAForm_Tunvik", "Порт COM%1 на этом компьютере: %2")
                       .arg(port)
                       .arg(device);
    // A non-empty KETRA_COM variable for the port is mentioned, since it takes precedence over
    // ComPorts.txt.
    if (!portEnvironmentOverride(port).empty())
        text += QCoreApplication::translate("TAForm_Tunvik",
                                            " (задан переменной KETRA_COM%1, она важнее ComPorts.txt)")
                    .arg(port);
    m_deviceText->setText(text);
    // The device box is set to the device now in use, so an untouched box matches it and
    // setPortClick writes no ComPorts.txt.
    m_deviceBox->setCurrentText(device);
}

void TAForm_Tunvik::setPortClick() {
    // "Установить" with no port chosen stores the number port.dat held.
    const int port = m_chosenPort != 0 ? m_chosenPort : m_session.portFromFile();
    std::string error;
    // port.dat is written first; when it fails, ComPorts.txt is not touched.
    if (!m_session.setPort(port, &error)) {
        m_dialogs.errorBox(QCoreApplication::translate("TAForm_Tunvik", "Файл port.dat не записан: %1")
                               .arg(qs(error))
                               .toStdString());
        return;
    }
    const std::string device = m_deviceBox->currentText().trimmed().toStdString();
    // The device is written only for a port from 1 up, and only when the trimmed text is not empty
    // and differs from the device the port resolves to now.
    if (port >= 1 && !device.empty() && device != resolvedPortDevice(port, m_session.programDir())) {
        if (!writePortDevice(m_session.programDir(), port, device, &error)) {
            m_dialogs.errorBox(
                QCoreApplication::translate("TAForm_Tunvik", "Файл ComPorts.txt не записан: %1")
                    .arg(qs(error))
                    .toStdString());
            return;
        }
    }
    // The panel then says the port is set, and the device text shows the new mapping.
    m_portPanel->setText(QCoreApplication::translate("TAForm_Tunvik", "Установлен порт C0M%1").arg(port));
    updatePortDevice();
}

void TAForm_Tunvik::editLine(LineTarget target) {
    // A cancelled window changes nothing; an accepted edit goes into the record, then every
    // control and the preview are refreshed from it.
    const LineEdit edit = m_lineEditor(lineEditFor(m_session.design(), target), this);
    if (!edit.accepted) return;
    applyLineEdit(m_session.design(), target, edit);
    refreshControls();
}

void TAForm_Tunvik::changed() {
    // Skipped while controls are being filled and while the preview does not exist yet during
    // construction.
    if (m_filling || m_preview == nullptr) return;
    m_preview->showDesign(m_session.design(), true);
}

void TAForm_Tunvik::refreshControls() {
    // With m_filling set, the change signals that setValue, setCurrentIndex and setChecked send
    // store nothing back.
    m_filling = true;
    const GraphDesign& d = m_session.design();
    auto setSpin = [this](const char* name, int v) {
        // A spin box clamps to its range: marginTop 150 shows 100, yet the record keeps 150
        // because nothing is stored while filling.
        if (QSpinBox* s = spinBox(QString::fromUtf8(name))) s->setValue(v);
    };
    setSpin("SpinE_TicksX", d.bottomMinorTicks);
    setSpin("SpinE_TicksY", d.leftMinorTicks);
    setSpin("SpinE_MarginTop", d.marginTop);
    setSpin("SpinE_MarginLeft", d.marginLeft);
    setSpin("SpinE_MarginRight", d.marginRight);
    setSpin("SpinE_MarginBottom", d.marginBottom);
    setSpin("SpinE_Depth", d.depth3D);
    setSpin("SpinE_WallWidthLeft", d.leftWallBorderWidth);
    setSpin("SpinE_WallWidthBottom", d.bottomWallBorderWidth);
    // A value outside 1 to 11 (1 to 10 for the formats) gives index -1, an empty combo;
    // frameRasterMode 0 is such a case.
    comboBox(QStringLiteral("CB_RasterMode"))
        ->setCurrentIndex(d.frameRasterMode >= 1 && d.frameRasterMode <= 11 ? d.frameRasterMode - 1 : -1);
    comboBox(QStringLiteral("CB_FormatY"))
        ->setCurrentIndex(d.leftNumberFormat >= 1 && d.leftNumberFormat <= 10 ? d.leftNumberFormat - 1 : -1);
    comboBox(QStringLiteral("CB_FormatX"))
        ->setCurrentIndex(d.bottomNumberFormat >= 1 && d.bottomNumberFormat <= 10 ? d.bottomNumberFormat - 1
                                                                                  : -1);
    button(QStringLiteral("ChB_3D"))->setChecked(d.view3D == 1);
    button(QStringLiteral("ChB_Gradient"))->setChecked(d.gradientShown == 1);
    int direction = -1;
    // The last direction byte equal to 1 wins; with none, all four radios end unchecked.
    for (int i = 0; i < 4; ++i)
        if (d.gradientDirections[i] == 1) direction = i;
    for (int i = 0; i < 4; ++i) {
        // An auto-exclusive radio cannot be unchecked through setChecked(false), so exclusivity is
        // switched off around each change.
        m_directions[i]->setAutoExclusive(false);
        m_directions[i]->setChecked(i == direction);
        m_directions[i]->setAutoExclusive(true);
    }
    // Each swatch is painted from the record member stored under its name.
    for (auto it = m_swatches.constBegin(); it != m_swatches.constEnd(); ++it)
        paintSwatch(it.value(), d.*m_swatchFields.value(it.key()));
    m_filling = false;
    // One redraw of the preview after all controls are filled.
    changed();
}

void TAForm_Tunvik::okClick() {
    std::string error;
    // The archive's choice is checked first, so a refused one leaves every file as it was.
    const ArchiveChoice archive = archiveChoice();
    if (!m_archivePage.urlOf(archive, &error)) {
        m_tabs->setCurrentIndex(3);
        m_dialogs.errorBox(error);
        return;
    }
    // The language is kept in the user's configuration, not in the workspace's settings files; it is
    // written only when it changed, and a refusal keeps the window open as the other files do.
    const int language = m_language->currentData().toInt();
    if (language != m_storedLanguage) {
        if (!language::storeChoice(static_cast<language::Choice>(language), &error)) {
            m_dialogs.errorBox(QCoreApplication::translate("TAForm_Tunvik", "Язык интерфейса не записан: %1")
                                   .arg(qs(error))
                                   .toStdString());
            return;
        }
        m_storedLanguage = language;
    }
    // Archive.ini is saved before the settings files: when these then fail, Archive.ini and the
    // language already hold the new choice.
    if (!m_archivePage.save(archive, &error)) {
        m_dialogs.errorBox(
            QCoreApplication::translate("TAForm_Tunvik", "Файл Base_Pr\\Archive.ini не записан: %1")
                .arg(qs(error))
                .toStdString());
        return;
    }
    if (!m_session.writeSettings(&error)) {
        // The window stays open so nothing edited is lost.
        m_dialogs.errorBox(QCoreApplication::translate("TAForm_Tunvik", "Настройки не записаны: %1")
                               .arg(qs(error))
                               .toStdString());
        return;
    }
    // m_outcome tells the caller that the settings were written.
    m_outcome = kSaved;
    accept();
}

void TAForm_Tunvik::exitClick() {
    // Nothing is written here; files already written by "Установить" or "Запись" stay as they are.
    m_outcome = kLeft;
    reject();
}

void TAForm_Tunvik::showClick() {
    // The preview gets the current records, unsaved edits included, and exec blocks until it is
    // closed.
    TAForm_Show_Grf preview(m_session.programDir(), m_session.design(), m_dialogs, this,
                            &m_session.display());
    preview.exec();
}

} // namespace ketra::settings
