/*
 * Builds and runs a fixed-size window for a click-driven price comparison: an intro panel, eleven
 * products shown one per pump click with each price per gallon revealed after a delay, and a
 * finish screen with a logo, a website link and a Close button. The constructor lays out every
 * control hidden or in its first state, binds the handlers and starts the show. Pictures other
 * than the pump's can be put off until loadPictures(). m_productIndex drives the show:
 * onPumpClicked shows one record and starts m_revealTimer, and onRevealTimeout reveals the price
 * and remark and advances the index. On Wayland the window may draw its own title bar and is shown
 * again when minimised. Closing stops the timer, hides the window and emits closing() and then
 * closed().
 */
#include "show/mainwindow.h"

#include "assets/builtinpictures.h"
#include "common/addresses.h"
#include "controls/bevel.h"
#include "controls/blinkinglabel.h"
#include "controls/formbuilder.h"
#include "controls/intervaltimer.h"
#include "controls/keychecks.h"
#include "controls/namedcolors.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/textlabel.h"
#include "controls/titlebar.h"
#include "platform/builtinfonts.h"
#include "platform/fixedsizekeeper.h"
#include "platform/shellservices.h"
#include "platform/waylanddecoration.h"
#include "platform/waylandminimisewatch.h"
#include "platform/webserverroot.h"
#include "platform/windowplacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

using namespace NamedColors;
using namespace Qt::StringLiterals;

namespace {
// Equal on and off phases give the prompt a 1.5 second blink cycle.
constexpr int BlinkIntervalMs = 750;
constexpr int TooltipDurationMs = 2500;
// This colour lasts only while the layout is built; startShow turns the window black before the
// constructor returns.
const QColor MenuColor(240, 240, 240);

// A hidden picture control that only carries one of the product pictures.
Picture *pictureHolder(const FormBuilder &form, const char *name)
{
    // Holders sit hidden at the corner with no picture. setPictures fills them by object name, and
    // fillProducts copies from them into m_products.
    Picture *holder = form.picture(name, QPoint(0, 0), QPixmap());
    holder->hide();
    return holder;
}
} // namespace

// The layout must exist before pictures are set and signals bound. startShow then fills m_products
// from whatever pictures the holders carry at that point.
MainWindow::MainWindow(QWidget *parent, Pictures pictures)
    : QWidget(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    createLayout();
    // With Pictures::Later the holders stay empty, so the records filled by startShow carry empty
    // pictures until loadPictures fills them again.
    if (pictures == Pictures::Now)
        setPictures();
    bindEvents();
    startShow();
}

MainWindow::~MainWindow() = default;

void MainWindow::createLayout()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("And you thought gas was expensive..."));
    // The client area is fixed at ClientSize, 392 by 395.
    setFixedSize(ClientSize);
    FixedSizeKeeper::keep(this);
    // The window manager works out the window's frame while its controls
    // are built, so that showing it centred need not wait for the answer.
    requestFrameAhead(this);
    setFont(BuiltInFonts::font(11));
    FormBuilder::setClassicColors(this);
    FormBuilder::setColor(this, MenuColor);

    using Shape = Bevel::Shape;
    using Style = Bevel::Style;
    const FormBuilder form(this);
    m_pumpFrame = form.bevel("GasBevel", QRect(154, 300, 90, 89), Shape::Box, Style::Raised);
    m_productFrame = form.bevel("ProductBevel", QRect(96, 11, 185, 193), Shape::Box, Style::Raised);
    m_productPicture = form.place<Picture>("ProductImage", QRect(148, 24, 73, 169));
    m_dollarPicture = form.picture("imgDollar", QPoint(35, 232), QPixmap());
    m_dollarPicture->hide();
    m_productCaption = form.label("lblProduct", QPoint(97, 208),
        QStringLiteral("Snapple 16oz for $1.29"), BuiltInFonts::font(19), White);
    m_productCaption->hide();
    m_pricePerGallon = form.label("lblPrice", QPoint(74, 232),
        QStringLiteral("Price per gallon = $10.32"), BuiltInFonts::font(24, QFont::Bold), White);
    m_pricePerGallon->hide();
    // The pump is the only picture the intro needs, so it is set at once in either Pictures mode
    // and is not in setPictures' list.
    m_pump = form.picture("imgNext", QPoint(161, 305), BuiltInPictures::picture(u"imgNext"_s));
    m_pump->setCursor(Qt::PointingHandCursor);

    m_snapplePicture = pictureHolder(form, "SnappleImage");
    m_liptonPicture = pictureHolder(form, "LiptonImage");
    m_gatoradePicture = pictureHolder(form, "GatoradeImage");
    m_oceanSprayPicture = pictureHolder(form, "OceanSprayImage");
    m_milkPicture = pictureHolder(form, "MilkImage");
    m_stpPicture = pictureHolder(form, "STPImage");
    m_nyquilPicture = pictureHolder(form, "NyquilImage");
    m_peptoPicture = pictureHolder(form, "PeptoImage");
    m_whiteoutPicture = pictureHolder(form, "WhiteoutImage");
    m_scopePicture = pictureHolder(form, "ScopeImage");
    m_waterPicture = pictureHolder(form, "WaterImage");

    // The line, the remark, the price and the dollar picture stay hidden until the first pump
    // click leaves the intro.
    m_remarkLine = form.bevel("LineBevel", QRect(16, 292, 361, 13), Shape::TopLine, Style::Lowered);
    m_remarkLine->hide();
    m_remark = form.label(
        "lblDesc", QPoint(81, 264), QStringLiteral("Desc..."), BuiltInFonts::font(16), White);
    m_remark->hide();

    const QString websiteTip = QStringLiteral("Visit company website");
    m_logoFrame = form.bevel("tarvoBevel", QRect(19, 292, 134, 93), Shape::Box, Style::Raised);
    m_logoFrame->hide();
    m_makerLogo = form.picture("TarvoLogo", QPoint(26, 297), QPixmap());
    m_websiteLink = form.label("lblTarvo", QPoint(21, 369), WebServerRoot,
        BuiltInFonts::font(11, QFont::Normal, true), Blue);
    // The logo and the address label behave as one link, with the same cursor, tooltip and
    // handler, and both stay hidden until the finish screen.
    for (QWidget *link : std::initializer_list<QWidget *> { m_makerLogo, m_websiteLink }) {
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(websiteTip);
        link->setToolTipDuration(TooltipDurationMs);
        link->hide();
    }

    // The finish panel is made first, so the intro panel at the same position comes later in
    // stacking order and is drawn over it.
    createFinishPanel();
    createIntroPanel();

    m_closeButton
        = form.button("btnClose", QRect(312, 365, 75, 25), QStringLiteral("&Close"), Silver);
    m_closeButton->hide();

    // The window owns the timer as its parent; startShow sets the interval.
    m_revealTimer = new IntervalTimer(this);
    m_revealTimer->setObjectName(QStringLiteral("PPGTimer"));

    // Where no one else draws the window's title bar, it draws its own.
    if (WaylandDecoration::ownTitleBarWanted())
        TitleBar::attach(this);

    describeForScreenReaders();
}

void MainWindow::createFinishPanel()
{
    m_finishPanel = FormBuilder(this).place<Panel>("FinishPanel", QRect(8, 8, 377, 249));
    const FormBuilder panel(m_finishPanel);
    m_finishMessage = panel.wrappedLabel("Label1", QRect(8, 8, 361, 33),
        QStringLiteral("So next time you're at the pump, be glad your car "
                       "doesn't run on Nyquil, Pepto Bismol or Whiteout!!"),
        BuiltInFonts::font(13, QFont::Bold), Yellow);
    m_finishPicture = panel.picture("Image1", QPoint(22, 46), QPixmap());
    m_finishPanel->hide();
}

void MainWindow::createIntroPanel()
{
    m_introPanel = FormBuilder(this).place<Panel>("IntroPanel", QRect(8, 8, 377, 225));
    const FormBuilder panel(m_introPanel);
    const QFont headline = BuiltInFonts::font(13, QFont::Bold);
    m_introHeadline = panel.label("Label3", QPoint(24, 8),
        QStringLiteral("So, you think a gallon of gasoline is expensive?"), headline, Yellow);
    m_introSubheadline = panel.label("Label4", QPoint(12, 32),
        QStringLiteral("We will give you an interesting perspective on that."), headline, Yellow);
    m_disclaimerHeading = panel.label(
        "Label8", QPoint(12, 72), QStringLiteral("*** Disclaimer"), BuiltInFonts::font(13), White);
    m_disclaimer = panel.wrappedLabel("Label6", QRect(12, 96, 357, 42),
        QStringLiteral("The product prices listed are as of 3/1/2000. We "
                       "accept no responsibility for misquoted prices, "
                       "sizes or quantities. Prices exclude tax, rebates, "
                       "coupons or any other price reduction methods."),
        BuiltInFonts::font(11), White);
    m_entertainmentNotice = panel.wrappedLabel("Label7", QRect(12, 144, 357, 42),
        QStringLiteral("The information provided here is strictly for "
                       "entertainment purposes only. We were not paid by "
                       "any manufacturer to display their product (if you "
                       "wish to advertise your product here, please "
                       "contact us)."),
        BuiltInFonts::font(11), White);
    m_continuePrompt = panel.place<BlinkingLabel>("lblBlink", QRect(16, 200, 0, 0));
    m_continuePrompt->setFont(headline);
    m_continuePrompt->setFontColor(Yellow);
    m_continuePrompt->setBlinkColor(Red);
    m_continuePrompt->setBlinkIntervalOn(BlinkIntervalMs);
    m_continuePrompt->setBlinkIntervalOff(BlinkIntervalMs);
    m_continuePrompt->setText(QStringLiteral("* Click on the \"Next\" gas pump to continue"));
}

void MainWindow::bindEvents()
{
    connect(m_pump, &Picture::clicked, this, &MainWindow::onPumpClicked);
    connect(m_revealTimer, &IntervalTimer::timeout, this, &MainWindow::onRevealTimeout);
    connect(m_closeButton, &PushButton::clicked, this, &MainWindow::onCloseClicked);
    // Minimised on Wayland, the window could not be brought back: it is shown
    // again as a new window.
    if (const auto *minimiseWatch = WaylandMinimiseWatch::watch(this))
        connect(minimiseWatch, &WaylandMinimiseWatch::minimised, this, [this] {
            // Only a visible window is shown again, so a minimise reported after the window has
            // been hidden does not bring it back. showCentred places it centred again.
            if (isVisible()) {
                hide();
                showCentred();
            }
        });
    // The logo and the address label both end in onWebsiteClicked.
    connect(m_makerLogo, &Picture::clicked, this, &MainWindow::onWebsiteClicked);
    connect(m_websiteLink, &TextLabel::clicked, this, &MainWindow::onWebsiteClicked);
}

void MainWindow::describeForScreenReaders()
{
    const auto describe = &FormBuilder::describe;
    describe(m_pump, QStringLiteral("Next"),
        QStringLiteral("Gas pump: shows the next product and its price per gallon"));
    describe(m_makerLogo, QStringLiteral("Tarvo Software logo"),
        QStringLiteral("Visit company website"));
    describe(
        m_websiteLink, QStringLiteral("Company website"), QStringLiteral("Visit company website"));
    describe(m_closeButton, QStringLiteral("Close"), QStringLiteral("Closes the comparison"));
    describe(m_productPicture, QStringLiteral("Product picture"),
        QStringLiteral("Picture of the product shown"));
}

void MainWindow::loadPictures()
{
    // After the first call, this returns at once, so calling it on every pump click is cheap.
    if (m_picturesSet)
        return;
    setPictures();
    // m_products holds shares of the holders' pictures taken when it was filled, so it is filled
    // again after the holders get real pictures.
    fillProducts();
}

void MainWindow::setPictures()
{
    // Each control takes the built-in picture named as the control (its object
    // name).
    for (Picture *image : { m_dollarPicture, m_snapplePicture, m_liptonPicture, m_gatoradePicture,
             m_oceanSprayPicture, m_milkPicture, m_stpPicture, m_nyquilPicture, m_peptoPicture,
             m_whiteoutPicture, m_scopePicture, m_waterPicture, m_makerLogo, m_finishPicture })
        image->setPicture(BuiltInPictures::picture(image->objectName()));
    // The flag is set only after every control has its picture. The object name selects the
    // picture, so renaming a control changes what it shows.
    m_picturesSet = true;
}

void MainWindow::showCentred()
{
    showCentredOnScreen(this);
}

// --- The show ---

void MainWindow::startShow()
{
    // Black replaces the light grey from createLayout on both panels and on the window.
    FormBuilder::setColor(m_introPanel, Black);
    FormBuilder::setColor(m_finishPanel, Black);
    FormBuilder::setColor(this, Black);
    // Index 0 is what onPumpClicked takes as the click that leaves the intro.
    m_productIndex = 0;
    fillProducts();
    m_continuePrompt->setBlinking(true);
    // A product's price and remark appear 1.5 seconds after the product is shown.
    m_revealTimer->setInterval(RevealDelayMs);
}

void MainWindow::fillProducts()
{
    // The prices per gallon scale each shelf price to 128 ounces. For example, 20oz at $1.59 gives
    // 1.59 × 128 / 20 = $10.17 after rounding. A record with an empty remark blanks the remark
    // label when it is revealed.
    m_products[0]
        = { QStringLiteral("Snapple 16oz for $1.29"), QStringLiteral("Price per gallon = $10.32"),
              QStringLiteral("Is \"the best stuff in here\"?"), m_snapplePicture->picture() };
    m_products[1] = { QStringLiteral("Lipton Ice Tea 16oz for $1.19"),
        QStringLiteral("Price per gallon = $9.52"),
        QStringLiteral("That much for flavored water..."), m_liptonPicture->picture() };
    m_products[2] = { QStringLiteral("Gatorade 20oz for $1.59"),
        QStringLiteral("Price per gallon = $10.17"), QString(), m_gatoradePicture->picture() };
    m_products[3] = { QStringLiteral("Ocean Spray 16oz for $1.25"),
        QStringLiteral("Price per gallon = $10.00"), QString(), m_oceanSprayPicture->picture() };
    m_products[4] = { QStringLiteral("Pint of milk 16oz for $1.59"),
        QStringLiteral("Price per gallon = $12.72"),
        QStringLiteral("Not really, but bare with us..."), m_milkPicture->picture() };
    m_products[5] = { QStringLiteral("STP Oil Treatment 12oz for $3.15"),
        QStringLiteral("Price per gallon = $33.60"), QString(), m_stpPicture->picture() };
    m_products[6] = { QStringLiteral("Vick's Nyquil 6oz for $8.35"),
        QStringLiteral("Price per gallon = $178.13"), QStringLiteral("WOW! Imagine that."),
        m_nyquilPicture->picture() };
    m_products[7] = { QStringLiteral("Pepto Bismol 4oz for $3.85"),
        QStringLiteral("Price per gallon = $123.20"), QStringLiteral("Oohh, I'll take the bus."),
        m_peptoPicture->picture() };
    m_products[8] = { QStringLiteral("Whiteout 7oz for $1.39"),
        QStringLiteral("Price per gallon = $25.42"), QString(), m_whiteoutPicture->picture() };
    m_products[9] = { QStringLiteral("Scope 1.5oz for $0.99"),
        QStringLiteral("Price per gallon = $84.48"), QString(), m_scopePicture->picture() };
    m_products[10] = { QStringLiteral("Evian water 9oz for $1.49"),
        QStringLiteral("Price per gallon = $21.19"), QStringLiteral("All this for WATER!!!"),
        m_waterPicture->picture() };
}

void MainWindow::onPumpClicked()
{
    // Every later screen shows pictures that the intro did not need.
    loadPictures();
    PlayCue(QStringLiteral("SQRT"));
    // This holds only after all eleven reveals have pushed the index to 11. The pump is hidden
    // along with the product controls, so this branch runs once.
    if (m_productIndex > ProductCount - 1) {
        m_finishPanel->show();
        m_closeButton->show();
        m_pumpFrame->hide();
        m_pump->hide();
        m_pricePerGallon->hide();
        m_dollarPicture->hide();
        m_remarkLine->hide();
        m_remark->hide();
        m_makerLogo->show();
        m_websiteLink->show();
        m_logoFrame->show();
        return;
    }
    // Leaving the intro hides its panel, stops the blinking and shows the product screen's labels,
    // line and dollar picture.
    if (m_productIndex == 0) {
        m_introPanel->hide();
        m_continuePrompt->setBlinking(false);
        m_pricePerGallon->show();
        m_dollarPicture->show();
        m_remarkLine->show();
        m_productCaption->show();
        m_remark->show();
    }
    showProduct();
}

void MainWindow::showProduct()
{
    // The index is 10 or less here, since higher values took the finish branch in onPumpClicked.
    const Product &product = m_products[m_productIndex];
    m_productCaption->setText(product.caption);
    m_productPicture->setPicture(product.picture);
    // The price and remark stay blank until onRevealTimeout fills them in for this product.
    m_pricePerGallon->setText(QString());
    m_remark->setText(QString());
    // Centring uses each element's width at this moment, so it comes after the caption and picture
    // are updated.
    centreProduct();
    // Clicking again before the timeout shows the same record again, because only onRevealTimeout
    // moves m_productIndex forward.
    m_revealTimer->setEnabled(true);
}

void MainWindow::centreProduct()
{
    centreHorizontally(m_productFrame);
    centreHorizontally(m_productPicture);
    centreHorizontally(m_productCaption);
}

void MainWindow::centreHorizontally(QWidget *element) const
{
    // The left edge is taken from the outer frame width, and the y position is left unchanged. For
    // example, an outer width of 392 with an element 185 wide gives 196 - 92 = 104.
    element->move(centredLeft(outerWidth(), element->width()), element->y());
}

int MainWindow::outerWidth() const
{
    // QWidget::frameGeometry() can lag behind the window manager's frame;
    // the platform window's is current.
    if (const QWindow *window = windowHandle())
        return window->frameGeometry().width();
    // This fallback covers the time before the platform window exists, when windowHandle() returns
    // null.
    return frameGeometry().width();
}

void MainWindow::onRevealTimeout()
{
    // The timer is switched off first, so each shown product gets exactly one reveal.
    m_revealTimer->setEnabled(false);
    PlayCue(QStringLiteral("CHCH"));
    const Product &product = m_products[m_productIndex];
    m_pricePerGallon->setText(product.pricePerGallon);
    m_remark->setText(product.remark);
    // Only the remark is centred again; the price label stays where the layout put it.
    centreHorizontally(m_remark);
    // Advancing here, after the reveal, makes the next click move to the following record or to
    // the finish screen.
    ++m_productIndex;
}

void MainWindow::endShowAndHide()
{
    // A reveal still pending would otherwise fire on the hidden window.
    m_revealTimer->setEnabled(false);
    hide();
    // Slots connected to closing() run inside closeEvent while m_closing is set, so any close
    // request they cause in the meantime is ignored.
    Q_EMIT closing();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The desktop may still offer Close while the About window runs inside
    // the first close; that request must not start a second run.
    if (m_closing) {
        event->ignore();
        return;
    }
    // m_closing is cleared only once endShowAndHide, and with it everything connected to
    // closing(), has returned.
    m_closing = true;
    endShowAndHide();
    m_closing = false;
    event->accept();
    // closed() follows closing() and is emitted only when the close is accepted.
    Q_EMIT closed();
}

// --- The finish screen ---

void MainWindow::onCloseClicked()
{
    PlayCue(QStringLiteral("DROP"));
    // close() routes through closeEvent, so this button ends the show the same way as the window's
    // own Close.
    close();
}

void MainWindow::onWebsiteClicked()
{
    OpenWebPage(webAddress(Tollvane::Addresses::Website));
}

void MainWindow::changeEvent(QEvent *event)
{
    // Coming back to the window puts the focus on its one focusable control.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_closeButton->isVisible())
        m_closeButton->setFocus(Qt::ActiveWindowFocusReason);
    // The base handler always receives the event after the focus step.
    QWidget::changeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // The Close button is the window's cancel button, and C its access key.
    const bool plainEscape = event->key() == Qt::Key_Escape && KeyChecks::isPlain(event);
    const bool accessKey
        = event->key() == m_closeButton->accessKey() && KeyChecks::isPlainOrShifted(event);
    // Escape and the access key act only while the Close button is visible, which is on the finish
    // screen; otherwise the key reaches QWidget's handler.
    if (m_closeButton->isVisible() && (plainEscape || accessKey)) {
        m_closeButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
