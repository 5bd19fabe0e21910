#include "about/splash.h"

#include "about/pricetext.h"
#include "about/warningbox.h"
#include "assets/builtinpictures.h"
#include "common/addresses.h"
#include "common/prices.h"
#include "common/states.h"
#include "common/version.h"
#include "controls/formbuilder.h"
#include "controls/keychecks.h"
#include "controls/namedcolors.h"
#include "controls/tbevel.h"
#include "controls/timage.h"
#include "controls/tlabel.h"
#include "controls/trzbitbtn.h"
#include "controls/trzcombobox.h"
#include "controls/trzleddisplay.h"
#include "controls/trzspinbuttons.h"
#include "platform/builtinfonts.h"
#include "platform/fixedsizekeeper.h"
#include "platform/shellservices.h"
#include "platform/webserverroot.h"
#include "platform/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

using namespace NamedColors;

TfrmSplash *frmSplash = nullptr;

namespace {
constexpr int LedSpacing = 2;

TRzLEDDisplay *ledDisplay(
    const FormBuilder &form, const char *name, QRect box, int cells, const QString &caption)
{
    auto *display = form.place<TRzLEDDisplay>(name, box);
    display->setDisplayCells(cells);
    display->setSegOnColor(Lime);
    display->setSegOffColor(Black);
    display->setBackColor(Black);
    display->setSegSpacing(LedSpacing);
    display->setCaption(caption);
    return display;
}

// The program icon as it shows on a black window: its transparent pixels
// let the black through.
QPixmap iconOnBlack()
{
    const QPixmap icon = BuiltInPictures::icon();
    QPixmap canvas(icon.size());
    canvas.setDevicePixelRatio(icon.devicePixelRatio());
    canvas.fill(Black);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, icon);
    return canvas;
}

// The version as the window shows it: the major number, a period and the
// minor number in two digits ("1.00" for 1.0.0.0).
QString shortVersion()
{
    const QStringList parts = QString::fromLatin1(Tollvane::Version).split(u'.');
    const int minor = parts.value(1).toInt();
    return parts.value(0) + u'.' + QStringLiteral("%1").arg(minor, 2, 10, QChar(u'0'));
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent, Build build)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
{
    createWindow();
    if (build == Build::Complete)
        completeLayout();
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::completeLayout()
{
    if (m_layoutComplete)
        return;
    createControls();
    bindEvents();
    m_layoutComplete = true;
}

void TfrmSplash::createWindow()
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("SPLASH SCREEN"));
    setFixedSize(ClientSize);
    FixedSizeKeeper::keep(this);
    setSizeGripEnabled(false);
    setFont(BuiltInFonts::font(11));
    FormBuilder::setClassicColors(this);
    FormBuilder::setColor(this, ButtonFace);
}

void TfrmSplash::createControls()
{
    using Shape = TBevel::Shape;
    using Style = TBevel::Style;
    const FormBuilder form(this);
    const QFont text13 = BuiltInFonts::font(13);
    Bevel1 = form.bevel("Bevel1", QRect(47, 136, 305, 169), Shape::Box, Style::Raised);
    Label10 = form.label("Label10", QPoint(59, 167),
        QStringLiteral("Submit your states current gas price:"),
        BuiltInFonts::font(13, QFont::Bold), White);
    Label2 = form.label("Label2", QPoint(59, 207), QStringLiteral("Gas Price:"), text13, White);
    RzLEDDisplay2
        = ledDisplay(form, "RzLEDDisplay2", QRect(132, 200, 27, 30), 1, QStringLiteral("$"));
    txtPrice = ledDisplay(form, "txtPrice", QRect(159, 200, 89, 30), 4,
        PriceText::fromCents(Tollvane::Prices::InitialCents));
    Label9 = form.label("Label9", QPoint(59, 239), QStringLiteral("Your State:"), text13, White);
    Label1 = form.label("Label1", QPoint(59, 143),
        QStringLiteral("If you have an internet connection then you can"), text13, White);
    Label3 = form.label("Label3", QPoint(8, 63),
        QStringLiteral("Email this to your friends....ITS FUN and FREE!"),
        BuiltInFonts::font(16, QFont::Bold), White);
    Label4 = form.label("Label4", QPoint(271, 207), QStringLiteral("US currency"), text13, White);
    Image1 = form.picture("Image1", QPoint(8, 8), iconOnBlack());
    lblVersion = form.label("lblVersion", QPoint(52, 7), QStringLiteral("Tollvane v#.##"),
        BuiltInFonts::font(16), White);
    Bevel2 = form.bevel("Bevel2", QRect(8, 48, 385, 9), Shape::TopLine, Style::Lowered);
    Label6 = form.label("Label6", QPoint(52, 31),
        QStringLiteral("Copyright \u00A9 2000 Tarvo Software, Inc."), BuiltInFonts::font(11),
        White);
    Label5 = form.wrappedLabel("Label5", QRect(7, 87, 385, 34),
        QStringLiteral("Just attach this program to a new email message "
                       "like any other file. Send this to as many people "
                       "as possible. Make a difference!"),
        text13, White);
    Label7 = form.label("Label7", QPoint(12, 319),
        QStringLiteral("Click here to view results of this program"),
        BuiltInFonts::font(13, QFont::Normal, true), Yellow);
    Label7->setCursor(Qt::PointingHandCursor);

    RzSpinButtons1 = form.place<TRzSpinButtons>("RzSpinButtons1", QRect(248, 201, 17, 29));
    RzSpinButtons1->setCursor(Qt::PointingHandCursor);
    createStateList();
    btnClose = form.button("btnClose", QRect(318, 317, 75, 25), QStringLiteral("&Close"), Silver);
    btnSubmit = form.button(
        "btnSubmit", QRect(131, 266, 134, 25), QStringLiteral("&Submit your price"), Silver);

    setTabOrder(cboState, btnSubmit);
    setTabOrder(btnSubmit, btnClose);

    describeForScreenReaders();
}

void TfrmSplash::describeForScreenReaders()
{
    const auto describe = &FormBuilder::describe;
    describe(RzSpinButtons1, QStringLiteral("Change gas price"),
        QStringLiteral("Up raises the gas price by one cent, down lowers it by one cent"));
    describe(cboState, QStringLiteral("Your State"),
        QStringLiteral("The state whose gas price you submit"));
    describe(btnSubmit, QStringLiteral("Submit your price"),
        QStringLiteral("Opens the submission of your gas price and state in your browser"));
    describe(btnClose, QStringLiteral("Close"), QStringLiteral("Closes Tollvane"));
    describe(Label7, QStringLiteral("Click here to view results of this program"),
        QStringLiteral("Opens the collected results in your browser"));
    // The display's description follows its text: the price itself.
    txtPrice->setAccessibleName(QStringLiteral("Gas price in US dollars"));
    RzLEDDisplay2->setAccessibleName(QStringLiteral("Dollar sign"));
}

void TfrmSplash::createStateList()
{
    cboState = FormBuilder(this).place<TRzComboBox>("cboState", QRect(132, 240, 135, 21));
    cboState->setFont(BuiltInFonts::font(11));
    cboState->setCursor(Qt::PointingHandCursor);
    for (const std::string_view state : Tollvane::StateList)
        cboState->addItem(QString::fromLatin1(state));
    cboState->setCurrentIndex(-1);
}

void TfrmSplash::bindEvents()
{
    connect(btnClose, &TRzBitBtn::clicked, this, [this] {
        // The button's own modal result comes first; its handler's close
        // request then replaces it.
        setResult(mrOk);
        btnCloseClick();
    });
    connect(btnSubmit, &TRzBitBtn::clicked, this, &TfrmSplash::btnSubmitClick);
    connect(Label7, &TLabel::clicked, this, &TfrmSplash::Label7Click);
    connect(RzSpinButtons1, &TRzSpinButtons::upRightClick, this,
        &TfrmSplash::RzSpinButtons1UpRightClick);
    connect(RzSpinButtons1, &TRzSpinButtons::downLeftClick, this,
        &TfrmSplash::RzSpinButtons1DownLeftClick);
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, &TfrmSplash::followApplicationState);

    for (QWidget *control :
        std::initializer_list<QWidget *> { RzSpinButtons1, cboState, btnSubmit, btnClose })
        control->installEventFilter(this);
}

// --- The modal run ---

int TfrmSplash::ShowModal()
{
    if (m_running)
        return mrNone;
    completeLayout();
    m_running = true;
    FormShow();
    setResult(mrNone);
    setWindowModality(Qt::ApplicationModal);
    showCentredOnScreen(this);
    cboState->setFocus(Qt::OtherFocusReason);
    int result = exec();
    m_running = false;
    if (result == mrNone) {
        // The event loop was ended from outside (the program told to end):
        // the window closes as if cancelled.
        result = mrCancel;
        setResult(result);
        hide();
    }
    return result;
}

void TfrmSplash::FormShow()
{
    FormBuilder::setColor(this, Black);
    const QString name = QStringLiteral("Tollvane v") + shortVersion();
    lblVersion->setText(name);
    setWindowTitle(QStringLiteral("About ") + name);
}

void TfrmSplash::btnCloseClick()
{
    close();
}

void TfrmSplash::changeEvent(QEvent *event)
{
    // The window has no minimise box, but some window managers draw one
    // anyway. Minimised during its modal run, with no task bar to bring it
    // back, it would leave the program stuck: it comes straight back.
    if (event->type() == QEvent::WindowStateChange && m_running && isMinimized())
        QTimer::singleShot(
            0, this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
    QDialog::changeEvent(event);
}

void TfrmSplash::closeEvent(QCloseEvent *event)
{
    // A close request ends the run with Cancel; the run then hides the window.
    if (isVisible())
        done(mrCancel);
    event->accept();
}

void TfrmSplash::followApplicationState(Qt::ApplicationState state)
{
    // Topmost only while the program is the active application. Changing the
    // platform window's flag keeps the window (and a running modal loop).
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, state == Qt::ApplicationActive);
}

// --- Price entry ---

void TfrmSplash::RzSpinButtons1UpRightClick()
{
    stepPrice(+Tollvane::Prices::StepCents);
}

void TfrmSplash::RzSpinButtons1DownLeftClick()
{
    stepPrice(-Tollvane::Prices::StepCents);
}

// Every press clicks; the price moves by whole cents and never past the
// bounds. The display's text is the price: it is read back each time.
void TfrmSplash::stepPrice(int cents)
{
    PlayCue(QStringLiteral("CLICK"));
    const int price
        = PriceText::toCents(txtPrice->caption()).value_or(Tollvane::Prices::InitialCents);
    const bool atBound = cents > 0 ? price >= Tollvane::Prices::HighestCents
                                   : price <= Tollvane::Prices::LowestCents;
    if (atBound)
        return;
    txtPrice->setCaption(PriceText::fromCents(price + cents));
}

// --- Submission and results ---

void TfrmSplash::btnSubmitClick()
{
    const QString state = cboState->currentText();
    if (state.isEmpty()) {
        WarningBox warning(QStringLiteral("You must select a state."), this);
        warning.exec();
        return;
    }
    // The price is one of our own 201 texts and the state one of the list's
    // entries: the address needs no encoding and none is applied.
    OpenWebPage(webAddress(Tollvane::Addresses::ServerProgram) + u'?'
        + QLatin1StringView(Tollvane::Addresses::PriceParameter) + u'=' + txtPrice->caption() + u'&'
        + QLatin1StringView(Tollvane::Addresses::StateParameter) + u'=' + state);
}

void TfrmSplash::Label7Click()
{
    OpenWebPage(webAddress(Tollvane::Addresses::ServerProgram));
}

// --- Keyboard ---

bool TfrmSplash::isButton(const QObject *control) const
{
    return control == btnSubmit || control == btnClose;
}

void TfrmSplash::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the Close button; Enter only ever presses the button
    // that has the focus, never a default one.
    if (event->key() == Qt::Key_Escape && KeyChecks::isPlain(event)) {
        btnClose->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *control = qobject_cast<QWidget *>(watched);
        if (control && handleControlKey(control, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmSplash::handleControlKey(QWidget *control, QKeyEvent *key)
{
    const bool onButton = isButton(control);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!KeyChecks::isPlain(key) || (control == cboState && cboState->isDroppedDown()))
            return false;
        btnClose->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onButton)
            static_cast<TRzBitBtn *>(control)->click();
        return control != cboState || !cboState->isDroppedDown();
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!onButton)
            return false;
        moveFocusInTabOrder(control, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
        return true;
    default:
        return pressAccessKey(control, key);
    }
}

// Buttons and spin buttons take no typed text, so a plain letter is a
// button's access key there; the state list keeps its letters for searching.
bool TfrmSplash::pressAccessKey(QWidget *control, QKeyEvent *key)
{
    if (!(isButton(control) || control == RzSpinButtons1) || !KeyChecks::isPlainOrShifted(key))
        return false;
    for (TRzBitBtn *button : { btnClose, btnSubmit }) {
        if (key->key() == button->accessKey()) {
            button->click();
            return true;
        }
    }
    return false;
}

void TfrmSplash::moveFocusInTabOrder(QWidget *from, bool forward)
{
    // The windowed controls in tab order; the spin buttons count here although
    // Tab passes them by.
    const QList<QWidget *> order { RzSpinButtons1, cboState, btnSubmit, btnClose };
    const qsizetype at = order.indexOf(from);
    if (at < 0)
        return;
    const qsizetype count = order.size();
    order.at((at + (forward ? 1 : count - 1)) % count)->setFocus(Qt::OtherFocusReason);
}
