/*
 * Runs the dialog for picking a chemical element and a measurement method from a drawn periodic
 * table. PeriodicPicture paints the cells from ElementChooser state and passes pointer moves and
 * clicks to TForm_Tab_Mendel's pointAt and clickAt. Those calls ask the chooser, then refresh the
 * side labels, the chosen-method line and the picture. The chooser works on a copy of the protocol
 * record and calls back into this window to open the method list or method development.
 * ChooseElementAndMethod runs the dialog modally and copies the record back only when its status
 * is 1.
 */
#include "methods/windows/PeriodicTableWindow.h"

#include "CaptionedButton.h"
#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/windows/MethodDevelopmentWindow.h"
#include "methods/windows/MethodImportWindow.h"
#include "methods/windows/MethodWindows.h"
#include "plugins/PluginLoader.h"
#include "ui/QtGuarded.h"
#include "ui/ScreenNumbers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace ketra::methods {
namespace {

// Element data keeps text as CP1251 bytes, so the text goes through UTF-8 before it becomes a
// QString.
QString fromCp(std::string_view cp) {
    return QString::fromStdString(common::cp1251ToUtf8(cp));
}

// Help topic number passed to Dialogs::showHelp by the "Справка" button.
constexpr int kHelpElementTable = 3;
// Fill for cells that are neither chosen nor white by cellIsWhite.
const QColor kYellow(255, 255, 160);

// QRect built from two corner points includes both of them, so a cell with left 10 and right 39 is
// 30 pixels wide.
QRect qRect(const CellRectangle& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

} // namespace

// The fixed size keeps widget pixels equal to the coordinates used by CellRect and CellAt. Mouse
// tracking makes moves with no button pressed reach mouseMoveEvent, so hints follow the pointer.
PeriodicPicture::PeriodicPicture(TForm_Tab_Mendel& owner) : QWidget(&owner), m_owner(owner) {
    setObjectName(QStringLiteral("Image_Tab"));
    setFixedSize(kTableWidth, kTableHeight);
    setMouseTracking(true);
}

void PeriodicPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    const ElementChooser& c = m_owner.chooser();
    // Positions for which the loaded summaries hold at least one method; each of them gets an
    // inner red frame below.
    const auto marked = positionsWithMethods(c.summaries());
    p.setFont(f);
    for (int pos = 1; pos <= kElementCount; ++pos) {
        const CellRectangle cr = CellRect(pos);
        const QRect r = qRect(cr);
        const bool chosen = c.methodChosen() && c.chosenPosition() == pos;
        // A cell is red only while a method is chosen and this is its position; otherwise it is
        // white or yellow as cellIsWhite decides.
        p.fillRect(r, chosen ? QColor(Qt::red) : cellIsWhite(pos) ? QColor(Qt::white) : kYellow);
        p.setPen(Qt::gray);
        // A one-pixel pen draws one pixel past the rectangle, so shrinking it by one keeps the
        // outline inside the filled cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (std::find(marked.begin(), marked.end(), pos) != marked.end()) {
            p.setPen(QPen(Qt::red, 1));
            // Inner frame inset by 2 pixels at the top-left and 1 at the bottom-right (then shrunk
            // like the outline), so it sits inside the gray border.
            p.drawRect(QRect(QPoint(cr.left + 2, cr.top + 2), QPoint(cr.right - 1, cr.bottom - 1))
                           .adjusted(0, 0, -1, -1));
        }
        // White text on the red chosen cell, black elsewhere.
        p.setPen(chosen ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, fromCp(elementAt(pos).symbol));
    }
}

void PeriodicPicture::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    m_owner.pointAt(pt.x(), pt.y());
}

void PeriodicPicture::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    m_owner.clickAt(pt.x(), pt.y());
}

// The two lambdas capture this and read m_dir and m_dialogs only when the chooser calls them, not
// while it is being constructed.
TForm_Tab_Mendel::TForm_Tab_Mendel(const std::filesystem::path& programDir, bool allowConfirm,
                                   const protocol::ProtocolRecord& record, dialogs::Dialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), m_dir(programDir), m_dialogs(dialogs),
      m_chooser(
          programDir, allowConfirm, record,
          [this](const std::string& symbol, protocol::ProtocolRecord& copy) {
              // Opens the method list filtered by the element symbol, with caller "Мендел", on the
              // chooser's record copy.
              const MethodChoice c = ChooseMethodFromList(symbol, m_dir, copy, "Мендел", m_dialogs, this);
              return ElementChooser::ListChoice{c.description, c.number};
          },
          [this](const std::string& symbol, const std::string& base) { return develop(symbol, base); }) {
    setObjectName(QStringLiteral("TForm_Tab_Mendel"));
    setWindowTitle(QCoreApplication::translate("TForm_Tab_Mendel", "Выбор элемента и методики измерения"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_picture = new PeriodicPicture(*this);
    top->addWidget(m_picture);
    auto* side = new QVBoxLayout();
    m_symbol = new QLabel(this);
    m_symbol->setObjectName(QStringLiteral("Lb_Symbol"));
    QFont big = m_symbol->font();
    big.setPixelSize(48);
    big.setBold(true);
    m_symbol->setFont(big);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setMinimumWidth(140);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("Lb_Name"));
    m_mass = new QLabel(this);
    m_mass->setObjectName(QStringLiteral("Lb_Massa"));
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("Lb_Nomer"));
    for (QLabel* l : {m_name, m_mass, m_number})
        l->setAlignment(Qt::AlignCenter);
    side->addWidget(m_symbol);
    side->addWidget(m_name);
    side->addWidget(m_mass);
    side->addWidget(m_number);
    side->addStretch();
    m_continuous =
        new QCheckBox(QCoreApplication::translate("TForm_Tab_Mendel", "Непрерывный  показ элементов"), this);
    m_continuous->setObjectName(QStringLiteral("ChB_Nepr"));
    side->addWidget(m_continuous);
    top->addLayout(side);
    v->addLayout(top);
    m_chosen = new QLabel(this);
    m_chosen->setObjectName(QStringLiteral("Lb_Metod"));
    m_chosen->setFrameShape(QFrame::Panel);
    m_chosen->setMinimumHeight(22);
    v->addWidget(m_chosen);
    m_buttons = new QWidget(this);
    auto* b = new QHBoxLayout(m_buttons);
    b->setContentsMargins(0, 0, 0, 0);
    QToolButton* ok = addCaptionedButton(
        m_buttons, b, "TForm_Tab_Mendel", "Ok",
        QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Загрузка методики, элемента и закрытие таблицы"));
    QToolButton* exit =
        addCaptionedButton(m_buttons, b, "TForm_Tab_Mendel", QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Выход"),
                           QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Отмена выбора элемента "));
    QToolButton* help =
        addCaptionedButton(m_buttons, b, "TForm_Tab_Mendel", QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Справка"),
                           QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Справка"));
    QToolButton* load = addCaptionedButton(m_buttons, b, "TForm_Tab_Mendel",
                                           QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Загрузить"),
                                           QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Загрузить с диска"));
    QToolButton* dev = addCaptionedButton(m_buttons, b, "TForm_Tab_Mendel",
                                          QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Разработка"),
                                          QT_TRANSLATE_NOOP("TForm_Tab_Mendel", "Разработка методики"));
    b->addStretch();
    v->addWidget(m_buttons);
    // Without allowConfirm the window only shows the table, so Ok stays disabled.
    ok->setEnabled(allowConfirm);
    // Opened for looking up, the table changes no protocol: the hint of "Ok" says so.
    if (!allowConfirm)
        ok->setToolTip(QCoreApplication::translate(
            "TForm_Tab_Mendel", "Таблица открыта для просмотра: методика протокола здесь не "
                                "меняется (методику выбирают в списке методик при создании "
                                "протокола)"));
    // Element labels start hidden until a cell is pointed at in continuous mode or clicked.
    hideElement();

    std::string error;
    // A failed load is reported but the window still opens.
    if (!m_chooser.reload(&error)) m_dialogs.errorBox(error);

    // The result of exec is not read by ChooseElementAndMethod; it looks at the chooser record's
    // status instead.
    ui::connectGuarded(ok, &QToolButton::clicked, this, m_dialogs, [this] {
        m_chooser.confirm();
        accept();
    });
    ui::connectGuarded(exit, &QToolButton::clicked, this, m_dialogs, [this] {
        m_chooser.cancel();
        reject();
    });
    ui::connectGuarded(help, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_dialogs.showHelp(m_dir, kHelpElementTable); });
    ui::connectGuarded(load, &QToolButton::clicked, this, m_dialogs, [this] { this->importMethod(); });
    ui::connectGuarded(dev, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chooser.requestDevelopment(m_dialogs); });
    ui::connectGuarded(m_continuous, &QCheckBox::toggled, this, m_dialogs,
                       [this](bool on) { m_chooser.setContinuousDisplay(on); });
}

QToolButton* TForm_Tab_Mendel::button(const QString& caption) const {
    return m_buttons->findChild<QToolButton*>(caption);
}
QString TForm_Tab_Mendel::symbolText() const {
    return m_symbol->text();
}
QString TForm_Tab_Mendel::nameText() const {
    return m_name->text();
}
QString TForm_Tab_Mendel::chosenText() const {
    return m_chosen->text();
}
// isHidden reflects the explicit hide/show calls, so it answers correctly even before the dialog
// is on screen.
bool TForm_Tab_Mendel::elementShown() const {
    return !m_symbol->isHidden();
}

void TForm_Tab_Mendel::showElement(int position) {
    const Element& e = elementAt(position);
    m_symbol->setText(fromCp(e.symbol));
    m_name->setText(QString::fromStdString(shownElementName(position)));
    m_mass->setText(ui::screenNumbersInText(common::cp1251ToUtf8(e.mass)));
    m_number->setText(QString::number(e.number));
    for (QLabel* l : {m_symbol, m_name, m_mass, m_number})
        l->show();
}

void TForm_Tab_Mendel::hideElement() {
    for (QLabel* l : {m_symbol, m_name, m_mass, m_number})
        l->hide();
}

void TForm_Tab_Mendel::pointAt(int x, int y) {
    const CellHit hit = CellAt(x, y);
    // Outside every cell the tooltip, hand cursor and any shown hint are cleared.
    if (!hit.inside) {
        m_picture->setToolTip(QString());
        m_picture->unsetCursor();
        QToolTip::hideText();
        return;
    }
    m_picture->setCursor(Qt::PointingHandCursor);
    const QString hint = ui::screenNumbersInText(common::cp1251ToUtf8(elementHintText(hit.position)));
    m_picture->setToolTip(hint);
    // The hint is shown at once at the pointer instead of waiting for the usual tooltip delay;
    // this is skipped while the picture is not visible.
    if (m_picture->isVisible()) QToolTip::showText(m_picture->mapToGlobal(QPoint(x, y)), hint, m_picture);
    // In continuous mode the side labels track the cell under the pointer.
    if (m_chooser.continuousDisplay()) showElement(hit.position);
}

void TForm_Tab_Mendel::clickAt(int x, int y) {
    const ElementChooser::ClickResult r = m_chooser.click(x, y, m_dialogs);
    // The click turns continuous display off; the box follows without signalling back.
    {
        // Blocking signals keeps the toggled handler from calling setContinuousDisplay again with
        // the value the chooser already holds.
        const QSignalBlocker block(m_continuous);
        m_continuous->setChecked(m_chooser.continuousDisplay());
    }
    if (r.showElement)
        showElement(r.position);
    else
        hideElement();
    // Non-empty labels get a view-only mark when the table cannot confirm a choice.
    QString chosen = fromCp(m_chooser.chosenLabel());
    if (!chosen.isEmpty() && !m_chooser.allowConfirm())
        chosen += QCoreApplication::translate("TForm_Tab_Mendel", "  (только просмотр)");
    m_chosen->setText(chosen);
    // Repaints so the red chosen cell matches the chooser's new state.
    m_picture->update();
}

bool TForm_Tab_Mendel::develop(const std::string& symbol, const std::string& baseNumber) {
    int saved = 0;
    DevelopMethod(symbol, baseNumber, m_dir, saved, m_dialogs, this);
    // True only when DevelopMethod sets saved to 1.
    return saved == 1;
}

void TForm_Tab_Mendel::importMethod() {
    // Returns nullopt when the dialog is cancelled or the picked path is not a regular file; the
    // latter case shows message 10 with the path.
    auto choose = [this](const char* start, const QString& filter) -> std::optional<std::filesystem::path> {
        dialogs::FileChoice c;
        // The start folder is resolved under the program directory.
        c.start = common::resolveUnder(m_dir, start);
        c.filter = filter.toStdString();
        auto path = m_dialogs.chooseOpenFile(c);
        if (!path) return std::nullopt;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*path, ec)) {
            m_dialogs.message(10, path->string());
            return std::nullopt;
        }
        return path;
    };
    // Messages 8 and 9 come before each file choice; both files are needed, and cancelling either
    // ends the import.
    m_dialogs.message(8, {});
    const auto params =
        choose("\\Base_Pr\\Metod\\",
               QCoreApplication::translate("TForm_Tab_Mendel",
                                           "Параметры методики (*.MET)|*.MET| Все файлы (*.*)|*.*"));
    if (!params) return;
    m_dialogs.message(9, {});
    const auto text = choose(
        "\\Base_Pr\\Metodiki\\",
        QCoreApplication::translate("TForm_Tab_Mendel", "Текс методики (*.TXT)|*.TXT| Все файлы (*.*)|*.*"));
    if (!text) return;
    std::string error;
    // Answer 1 loads through LoadSowMet, answer 2 imports into the library, and any other answer
    // imports nothing.
    const int answer = m_dialogs.ask(10, {});
    if (answer != 1 && answer != 2) return; // cancelled: nothing is imported
    if (answer == 1) {
        // A result other than 1 ends the import without reloading the table.
        if (LoadSowMet(m_dir, *params, *text, m_dialogs, this) != 1) return;
    } else if (const auto number = ImportMethod(m_dir, *params, *text, &error)) {
        m_dialogs.showMessage(
            QCoreApplication::translate("TForm_Tab_Mendel", "Методика загружена в библиотеку под № %1.")
                .arg(QString::fromStdString(*number))
                .toStdString());
    } else {
        m_dialogs.errorBox(error);
        return;
    }
    // Reloading picks up the new method, so its element cell gets the red inner frame on repaint.
    if (!m_chooser.reload(&error)) m_dialogs.errorBox(error);
    m_picture->update();
}

void ChooseElementAndMethod(bool allowConfirm, protocol::ProtocolRecord& record,
                            const std::filesystem::path& programDir, dialogs::Dialogs& dialogs, QWidget* parent) {
    TForm_Tab_Mendel window(programDir, allowConfirm, record, dialogs, parent);
    window.exec();
    // Only status 1 copies the chooser's record back; otherwise the caller's record keeps its
    // fields and only its status is set to 0.
    if (window.chooser().record().status == 1)
        record = window.chooser().record();
    else
        record.status = 0;
}

} // namespace ketra::methods
