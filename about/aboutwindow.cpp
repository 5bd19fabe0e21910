#include "about/aboutwindow.h"

#include "about/pricetext.h"
#include "about/warningbox.h"
#include "assets/builtinpictures.h"
#include "common/addresses.h"
#include "common/prices.h"
#include "common/states.h"
#include "common/version.h"
#include "controls/bevel.h"
#include "controls/dropdownlist.h"
#include "controls/formbuilder.h"
#include "controls/keychecks.h"
#include "controls/leddisplay.h"
#include "controls/namedcolors.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/spinbuttons.h"
#include "controls/textlabel.h"
#include "controls/titlebar.h"
#include "platform/builtinfonts.h"
#include "platform/fixedsizekeeper.h"
#include "platform/shellservices.h"
#include "platform/waylanddecoration.h"
#include "platform/waylandminimisewatch.h"
#include "platform/webserverroot.h"
#include "platform/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace NamedColors;

namespace {
constexpr int LedSpacing = 2;

LedDisplay *ledDisplay(
    const FormBuilder &form, const char *name, QRect box, int cells, const QString &caption)
{
    auto *display = form.place<LedDisplay>(name, box);
    display->setCellCount(cells);
    display->setLitColor(Lime);
    display->setUnlitColor(Black);
    display->setBackgroundColor(Black);
    display->setCellSpacing(LedSpacing);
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

AboutWindow::AboutWindow(QWidget *parent, Build build)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
    , m_priceCents(Tollvane::Prices::InitialCents)
{
    createWindow();
    if (build == Build::Complete)
        completeLayout();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::completeLayout()
{
    if (m_layoutComplete)
        return;
    createControls();
    bindEvents();
    // Where no one else draws the window's title bar, it draws its own, once
    // the controls it moves down are there.
    if (WaylandDecoration::ownTitleBarWanted())
        TitleBar::attach(this);
    m_layoutComplete = true;
}

void AboutWindow::createWindow()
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

void AboutWindow::createControls()
{
    using Shape = Bevel::Shape;
    using Style = Bevel::Style;
    const FormBuilder form(this);
    const QFont text13 = BuiltInFonts::font(13);
    m_submissionFrame = form.bevel("Bevel1", QRect(47, 136, 305, 169), Shape::Box, Style::Raised);
    m_submissionHeading = form.label("Label10", QPoint(59, 167),
        QStringLiteral("Submit your states current gas price:"),
        BuiltInFonts::font(13, QFont::Bold), White);
    m_priceLabel
        = form.label("Label2", QPoint(59, 207), QStringLiteral("Gas Price:"), text13, White);
    m_dollarSign
        = ledDisplay(form, "RzLEDDisplay2", QRect(132, 200, 27, 30), 1, QStringLiteral("$"));
    m_priceDisplay = ledDisplay(
        form, "txtPrice", QRect(159, 200, 89, 30), 4, PriceText::fromCents(m_priceCents));
    m_stateLabel
        = form.label("Label9", QPoint(59, 239), QStringLiteral("Your State:"), text13, White);
    m_connectionNote = form.label("Label1", QPoint(59, 143),
        QStringLiteral("If you have an internet connection then you can"), text13, White);
    m_shareHeadline = form.label("Label3", QPoint(8, 63),
        QStringLiteral("Email this to your friends....ITS FUN and FREE!"),
        BuiltInFonts::font(16, QFont::Bold), White);
    m_currencyNote
        = form.label("Label4", QPoint(271, 207), QStringLiteral("US currency"), text13, White);
    m_icon = form.picture("Image1", QPoint(8, 8), iconOnBlack());
    m_versionCaption = form.label("lblVersion", QPoint(52, 7), QStringLiteral("Tollvane v#.##"),
        BuiltInFonts::font(16), White);
    m_headerLine = form.bevel("Bevel2", QRect(8, 48, 385, 9), Shape::TopLine, Style::Lowered);
    m_copyright = form.label("Label6", QPoint(52, 31),
        QStringLiteral("Copyright \u00A9 2000 Tarvo Software, Inc."), BuiltInFonts::font(11),
        White);
    m_shareInstructions = form.wrappedLabel("Label5", QRect(7, 87, 385, 34),
        QStringLiteral("Just attach this program to a new email message "
                       "like any other file. Send this to as many people "
                       "as possible. Make a difference!"),
        text13, White);
    m_resultsLink = form.label("Label7", QPoint(12, 319),
        QStringLiteral("Click here to view results of this program"),
        BuiltInFonts::font(13, QFont::Normal, true), Yellow);
    m_resultsLink->setCursor(Qt::PointingHandCursor);

    m_priceSpinner = form.place<SpinButtons>("RzSpinButtons1", QRect(248, 201, 17, 29));
    m_priceSpinner->setCursor(Qt::PointingHandCursor);
    createStateList();
    m_closeButton
        = form.button("btnClose", QRect(318, 317, 75, 25), QStringLiteral("&Close"), Silver);
    m_submitButton = form.button(
        "btnSubmit", QRect(131, 266, 134, 25), QStringLiteral("&Submit your price"), Silver);

    setTabOrder(m_stateList, m_submitButton);
    setTabOrder(m_submitButton, m_closeButton);

    describeForScreenReaders();
}

void AboutWindow::describeForScreenReaders()
{
    const auto describe = &FormBuilder::describe;
    describe(m_priceSpinner, QStringLiteral("Change gas price"),
        QStringLiteral("Up raises the gas price by one cent, down lowers it by one cent"));
    describe(m_stateList, QStringLiteral("Your State"),
        QStringLiteral("The state whose gas price you submit"));
    describe(m_submitButton, QStringLiteral("Submit your price"),
        QStringLiteral("Opens the submission of your gas price and state in your browser"));
    describe(m_closeButton, QStringLiteral("Close"), QStringLiteral("Closes Tollvane"));
    describe(m_resultsLink, QStringLiteral("Click here to view results of this program"),
        QStringLiteral("Opens the collected results in your browser"));
    // The display's description follows its text: the price itself.
    m_priceDisplay->setAccessibleName(QStringLiteral("Gas price in US dollars"));
    m_dollarSign->setAccessibleName(QStringLiteral("Dollar sign"));
}

void AboutWindow::createStateList()
{
    m_stateList = FormBuilder(this).place<DropDownList>("cboState", QRect(132, 240, 135, 21));
    m_stateList->setFont(BuiltInFonts::font(11));
    m_stateList->setCursor(Qt::PointingHandCursor);
    for (const std::string_view state : Tollvane::StateList)
        m_stateList->addItem(QString::fromLatin1(state));
    m_stateList->setCurrentIndex(-1);
}

void AboutWindow::bindEvents()
{
    connect(m_closeButton, &PushButton::clicked, this, [this] {
        // The button's own modal result comes first; its handler's close
        // request then replaces it.
        setResult(ModalOk);
        onCloseClicked();
    });
    connect(m_submitButton, &PushButton::clicked, this, &AboutWindow::onSubmitClicked);
    connect(m_resultsLink, &TextLabel::clicked, this, &AboutWindow::onResultsLinkClicked);
    connect(m_priceSpinner, &SpinButtons::upClicked, this, &AboutWindow::onPriceUpClicked);
    connect(m_priceSpinner, &SpinButtons::downClicked, this, &AboutWindow::onPriceDownClicked);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        &AboutWindow::followApplicationState);
    if (const auto *minimiseWatch = WaylandMinimiseWatch::watch(this))
        connect(minimiseWatch, &WaylandMinimiseWatch::minimised, this, [this] {
            // Hidden, the window ends its exec(); the run shows it again.
            if (m_running) {
                m_bringingBack = true;
                hide();
            }
        });

    for (QWidget *control : std::initializer_list<QWidget *> {
             m_priceSpinner, m_stateList, m_submitButton, m_closeButton })
        control->installEventFilter(this);
}

// --- The modal run ---

int AboutWindow::runModally()
{
    if (m_running)
        return ModalNone;
    completeLayout();
    m_running = true;
    onShown();
    setResult(ModalNone);
    setWindowModality(Qt::ApplicationModal);
    showCentredOnScreen(this);
    m_stateList->setFocus(Qt::OtherFocusReason);
    int result = exec();
    // Brought back from a minimise on Wayland: shown again, the run goes on.
    while (m_bringingBack) {
        m_bringingBack = false;
        result = exec();
    }
    m_running = false;
    if (result == ModalNone) {
        // The event loop was ended from outside (the program told to end):
        // the window closes as if cancelled.
        result = ModalCancel;
        setResult(result);
        hide();
    }
    return result;
}

void AboutWindow::onShown()
{
    FormBuilder::setColor(this, Black);
    const QString name = QStringLiteral("Tollvane v") + shortVersion();
    m_versionCaption->setText(name);
    setWindowTitle(QStringLiteral("About ") + name);
}

void AboutWindow::onCloseClicked()
{
    close();
}

void AboutWindow::changeEvent(QEvent *event)
{
    // The window has no minimise box, but some window managers draw one
    // anyway. Minimised during its modal run, with no task bar to bring it
    // back, it would leave the program stuck: it comes straight back.
    if (event->type() == QEvent::WindowStateChange && m_running && isMinimized())
        QTimer::singleShot(
            0, this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
    QDialog::changeEvent(event);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // A close request ends the run with Cancel; the run then hides the window.
    if (isVisible())
        done(ModalCancel);
    event->accept();
}

void AboutWindow::followApplicationState(Qt::ApplicationState state)
{
    // Topmost only while the program is the active application. Changing the
    // platform window's flag keeps the window (and a running modal loop).
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, state == Qt::ApplicationActive);
}

// --- Price entry ---

void AboutWindow::onPriceUpClicked()
{
    stepPrice(+Tollvane::Prices::StepCents);
}

void AboutWindow::onPriceDownClicked()
{
    stepPrice(-Tollvane::Prices::StepCents);
}

// Every press clicks; the price moves by whole cents and never past the
// bounds.
void AboutWindow::stepPrice(int cents)
{
    PlayCue(QStringLiteral("CLICK"));
    const bool atBound = cents > 0 ? m_priceCents >= Tollvane::Prices::HighestCents
                                   : m_priceCents <= Tollvane::Prices::LowestCents;
    if (atBound)
        return;
    setPriceCents(m_priceCents + cents);
}

void AboutWindow::setPriceCents(int cents)
{
    m_priceCents = std::clamp(cents, Tollvane::Prices::LowestCents, Tollvane::Prices::HighestCents);
    showPrice();
}

void AboutWindow::showPrice()
{
    // A window made without its controls shows the price once they are built.
    if (m_priceDisplay)
        m_priceDisplay->setCaption(PriceText::fromCents(m_priceCents));
}

// --- Submission and results ---

void AboutWindow::onSubmitClicked()
{
    const QString state = m_stateList->currentText();
    if (state.isEmpty()) {
        WarningBox warning(QStringLiteral("You must select a state."), this);
        warning.exec();
        return;
    }
    // The price is one of our own 201 texts and the state one of the list's
    // entries: the address needs no encoding and none is applied.
    OpenWebPage(webAddress(Tollvane::Addresses::ServerProgram) + u'?'
        + QLatin1StringView(Tollvane::Addresses::PriceParameter) + u'='
        + PriceText::fromCents(m_priceCents) + u'&'
        + QLatin1StringView(Tollvane::Addresses::StateParameter) + u'=' + state);
}

void AboutWindow::onResultsLinkClicked()
{
    OpenWebPage(webAddress(Tollvane::Addresses::ServerProgram));
}

// --- Keyboard ---

bool AboutWindow::isButton(const QObject *control) const
{
    return control == m_submitButton || control == m_closeButton;
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the Close button; Enter only ever presses the button
    // that has the focus, never a default one.
    if (event->key() == Qt::Key_Escape && KeyChecks::isPlain(event)) {
        m_closeButton->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *control = qobject_cast<QWidget *>(watched);
        if (control && handleControlKey(control, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool AboutWindow::handleControlKey(QWidget *control, QKeyEvent *key)
{
    const bool onButton = isButton(control);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!KeyChecks::isPlain(key) || (control == m_stateList && m_stateList->isDroppedDown()))
            return false;
        m_closeButton->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onButton)
            static_cast<PushButton *>(control)->click();
        return control != m_stateList || !m_stateList->isDroppedDown();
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
bool AboutWindow::pressAccessKey(QWidget *control, QKeyEvent *key)
{
    if (!(isButton(control) || control == m_priceSpinner) || !KeyChecks::isPlainOrShifted(key))
        return false;
    for (PushButton *button : { m_closeButton, m_submitButton }) {
        if (key->key() == button->accessKey()) {
            button->click();
            return true;
        }
    }
    return false;
}

void AboutWindow::moveFocusInTabOrder(QWidget *from, bool forward)
{
    // The windowed controls in tab order; the spin buttons count here although
    // Tab passes them by.
    const QList<QWidget *> order { m_priceSpinner, m_stateList, m_submitButton, m_closeButton };
    const qsizetype at = order.indexOf(from);
    if (at < 0)
        return;
    const qsizetype count = order.size();
    order.at((at + (forward ? 1 : count - 1)) % count)->setFocus(Qt::OtherFocusReason);
}
