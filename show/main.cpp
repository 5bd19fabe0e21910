/*
 * Builds and runs a fixed-size window for a click-driven price comparison: an intro panel, then
 * eleven products shown one per pump click with each price per gallon revealed after a delay, then
 * a finish screen. The constructor lays out every control, hidden or in its first state, then
 * binds the handlers and resets the show. Pictures other than the pump's can be put off until
 * loadPictures(). ProductIndex drives the show: imgNextClick shows Products[ProductIndex] and
 * starts PPGTimer, and the timeout reveals the price and remark and advances the index. Closing
 * stops the timer, hides the window, may run the splash modally and then emits closed(); a flag
 * stops a nested close from running twice.
 */
#include "show/main.h"

#include "about/splash.h"
#include "assets/builtinpictures.h"
#include "common/addresses.h"
#include "controls/formbuilder.h"
#include "controls/keychecks.h"
#include "controls/namedcolors.h"
#include "controls/tbevel.h"
#include "controls/timage.h"
#include "controls/tlabel.h"
#include "controls/tpanel.h"
#include "controls/trzbitbtn.h"
#include "controls/trzlabel.h"
#include "controls/ttimer.h"
#include "platform/builtinfonts.h"
#include "platform/fixedsizekeeper.h"
#include "platform/shellservices.h"
#include "platform/webserverroot.h"
#include "platform/windowplacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

using namespace NamedColors;
using namespace Qt::StringLiterals;

namespace {
// The on and off phases are equal, so the prompt completes one colour cycle every 1.5 seconds.
constexpr int BlinkIntervalMs = 750;
constexpr int TooltipDurationMs = 2500;
// Light grey is given to the window only while its controls are built; FormCreate paints it black
// before the constructor returns.
const QColor MenuColor(240, 240, 240);

// A hidden picture control that only carries one of the product pictures.
TImage *pictureHolder(const FormBuilder &form, const char *name)
{
    // Each holder sits at the top-left corner with an empty picture. It is only a named store that
    // setPictures fills by object name and FillProducts copies from.
    TImage *holder = form.picture(name, QPoint(0, 0), QPixmap());
    holder->hide();
    return holder;
}
} // namespace

// Starts null; nothing in this file assigns it, the constructor included.
TfrmMain *frmMain = nullptr;

// The order matters. The controls must exist before pictures are set and handlers bound, and
// FormCreate then fills the product records from whatever pictures the holders carry at that
// moment.
TfrmMain::TfrmMain(QWidget *parent, Pictures pictures)
    : QWidget(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    createLayout();
    // With Pictures::Later the holders stay empty here, so the records FormCreate fills carry
    // empty pictures until loadPictures fills them again.
    if (pictures == Pictures::Now)
        setPictures();
    bindEvents();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createLayout()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("And you thought gas was expensive..."));
    // The client area is held at ClientSize, 392 by 395.
    setFixedSize(ClientSize);
    FixedSizeKeeper::keep(this);
    // The window manager works out the window's frame while its controls
    // are built, so that showing it centred need not wait for the answer.
    requestFrameAhead(this);
    setFont(BuiltInFonts::font(11));
    FormBuilder::setClassicColors(this);
    FormBuilder::setColor(this, MenuColor);

    using Shape = TBevel::Shape;
    using Style = TBevel::Style;
    const FormBuilder form(this);
    GasBevel = form.bevel("GasBevel", QRect(154, 300, 90, 89), Shape::Box, Style::Raised);
    ProductBevel = form.bevel("ProductBevel", QRect(96, 11, 185, 193), Shape::Box, Style::Raised);
    ProductImage = form.place<TImage>("ProductImage", QRect(148, 24, 73, 169));
    imgDollar = form.picture("imgDollar", QPoint(35, 232), QPixmap());
    imgDollar->hide();
    lblProduct = form.label("lblProduct", QPoint(97, 208), QStringLiteral("Snapple 16oz for $1.29"),
        BuiltInFonts::font(19), White);
    lblProduct->hide();
    lblPrice = form.label("lblPrice", QPoint(74, 232), QStringLiteral("Price per gallon = $10.32"),
        BuiltInFonts::font(24, QFont::Bold), White);
    lblPrice->hide();
    // The pump is the one picture the intro frame needs, so it is set here whatever the Pictures
    // choice is, and it is left out of setPictures.
    imgNext = form.picture("imgNext", QPoint(161, 305), BuiltInPictures::picture(u"imgNext"_s));
    imgNext->setCursor(Qt::PointingHandCursor);

    SnappleImage = pictureHolder(form, "SnappleImage");
    LiptonImage = pictureHolder(form, "LiptonImage");
    GatoradeImage = pictureHolder(form, "GatoradeImage");
    OceanSprayImage = pictureHolder(form, "OceanSprayImage");
    MilkImage = pictureHolder(form, "MilkImage");
    STPImage = pictureHolder(form, "STPImage");
    NyquilImage = pictureHolder(form, "NyquilImage");
    PeptoImage = pictureHolder(form, "PeptoImage");
    WhiteoutImage = pictureHolder(form, "WhiteoutImage");
    ScopeImage = pictureHolder(form, "ScopeImage");
    WaterImage = pictureHolder(form, "WaterImage");

    // This line, the remark, the price and the dollar picture stay hidden until the first pump
    // click opens the product screen.
    LineBevel = form.bevel("LineBevel", QRect(16, 292, 361, 13), Shape::TopLine, Style::Lowered);
    LineBevel->hide();
    lblDesc = form.label(
        "lblDesc", QPoint(81, 264), QStringLiteral("Desc..."), BuiltInFonts::font(16), White);
    lblDesc->hide();

    const QString websiteTip = QStringLiteral("Visit company website");
    tarvoBevel = form.bevel("tarvoBevel", QRect(19, 292, 134, 93), Shape::Box, Style::Raised);
    tarvoBevel->hide();
    TarvoLogo = form.picture("TarvoLogo", QPoint(26, 297), QPixmap());
    lblTarvo = form.label("lblTarvo", QPoint(21, 369), WebServerRoot,
        BuiltInFonts::font(11, QFont::Normal, true), Blue);
    // The logo and the address label act as one link: they share the cursor, tooltip and handler,
    // and both stay hidden until the finish screen.
    for (QWidget *link : std::initializer_list<QWidget *> { TarvoLogo, lblTarvo }) {
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(websiteTip);
        link->setToolTipDuration(TooltipDurationMs);
        link->hide();
    }

    // The finish panel is created first, so the intro panel, placed at the same corner, comes
    // later in stacking order and is drawn above it.
    createFinishPanel();
    createIntroPanel();

    btnClose = form.button("btnClose", QRect(312, 365, 75, 25), QStringLiteral("&Close"), Silver);
    btnClose->hide();

    // The timer is parented to the window, which deletes it; FormCreate sets its interval.
    PPGTimer = new TTimer(this);
    PPGTimer->setObjectName(QStringLiteral("PPGTimer"));

    describeForScreenReaders();
}

void TfrmMain::createFinishPanel()
{
    FinishPanel = FormBuilder(this).place<TPanel>("FinishPanel", QRect(8, 8, 377, 249));
    const FormBuilder panel(FinishPanel);
    Label1 = panel.wrappedLabel("Label1", QRect(8, 8, 361, 33),
        QStringLiteral("So next time you're at the pump, be glad your car "
                       "doesn't run on Nyquil, Pepto Bismol or Whiteout!!"),
        BuiltInFonts::font(13, QFont::Bold), Yellow);
    Image1 = panel.picture("Image1", QPoint(22, 46), QPixmap());
    FinishPanel->hide();
}

void TfrmMain::createIntroPanel()
{
    IntroPanel = FormBuilder(this).place<TPanel>("IntroPanel", QRect(8, 8, 377, 225));
    const FormBuilder panel(IntroPanel);
    const QFont headline = BuiltInFonts::font(13, QFont::Bold);
    Label3 = panel.label("Label3", QPoint(24, 8),
        QStringLiteral("So, you think a gallon of gasoline is expensive?"), headline, Yellow);
    Label4 = panel.label("Label4", QPoint(12, 32),
        QStringLiteral("We will give you an interesting perspective on that."), headline, Yellow);
    Label8 = panel.label(
        "Label8", QPoint(12, 72), QStringLiteral("*** Disclaimer"), BuiltInFonts::font(13), White);
    Label6 = panel.wrappedLabel("Label6", QRect(12, 96, 357, 42),
        QStringLiteral("The product prices listed are as of 3/1/2000. We "
                       "accept no responsibility for misquoted prices, "
                       "sizes or quantities. Prices exclude tax, rebates, "
                       "coupons or any other price reduction methods."),
        BuiltInFonts::font(11), White);
    Label7 = panel.wrappedLabel("Label7", QRect(12, 144, 357, 42),
        QStringLiteral("The information provided here is strictly for "
                       "entertainment purposes only. We were not paid by "
                       "any manufacturer to display their product (if you "
                       "wish to advertise your product here, please "
                       "contact us)."),
        BuiltInFonts::font(11), White);
    lblBlink = panel.place<TRzLabel>("lblBlink", QRect(16, 200, 0, 0));
    lblBlink->setFont(headline);
    lblBlink->setFontColor(Yellow);
    lblBlink->setBlinkColor(Red);
    lblBlink->setBlinkIntervalOn(BlinkIntervalMs);
    lblBlink->setBlinkIntervalOff(BlinkIntervalMs);
    lblBlink->setText(QStringLiteral("* Click on the \"Next\" gas pump to continue"));
}

void TfrmMain::bindEvents()
{
    connect(imgNext, &TImage::clicked, this, &TfrmMain::imgNextClick);
    connect(PPGTimer, &TTimer::timeout, this, &TfrmMain::PPGTimerTimer);
    connect(btnClose, &TRzBitBtn::clicked, this, &TfrmMain::btnCloseClick);
    // The logo and its label both lead to TarvoLogoClick.
    connect(TarvoLogo, &TImage::clicked, this, &TfrmMain::TarvoLogoClick);
    connect(lblTarvo, &TLabel::clicked, this, &TfrmMain::TarvoLogoClick);
}

void TfrmMain::describeForScreenReaders()
{
    const auto describe = &FormBuilder::describe;
    describe(imgNext, QStringLiteral("Next"),
        QStringLiteral("Gas pump: shows the next product and its price per gallon"));
    describe(
        TarvoLogo, QStringLiteral("Tarvo Software logo"), QStringLiteral("Visit company website"));
    describe(lblTarvo, QStringLiteral("Company website"), QStringLiteral("Visit company website"));
    describe(btnClose, QStringLiteral("Close"), QStringLiteral("Closes the comparison"));
    describe(ProductImage, QStringLiteral("Product picture"),
        QStringLiteral("Picture of the product shown"));
}

void TfrmMain::loadPictures()
{
    // This guard turns every call after the first into a no-op, including the call made on each
    // pump click.
    if (m_picturesSet)
        return;
    setPictures();
    // The records hold shares of the holders' pictures taken when they were filled, so they must
    // be filled again once the holders carry real pictures.
    FillProducts();
}

void TfrmMain::setPictures()
{
    // Each control takes the built-in picture of its own name.
    for (TImage *image :
        { imgDollar, SnappleImage, LiptonImage, GatoradeImage, OceanSprayImage, MilkImage, STPImage,
            NyquilImage, PeptoImage, WhiteoutImage, ScopeImage, WaterImage, TarvoLogo, Image1 })
        image->setPicture(BuiltInPictures::picture(image->objectName()));
    // The flag is set after the loop so that loadPictures skips this work from then on. Renaming a
    // control's object name changes which built-in picture it receives.
    m_picturesSet = true;
}

void TfrmMain::showCentred()
{
    showCentredOnScreen(this);
}

// --- The show ---

void TfrmMain::FormCreate()
{
    // Black replaces the light grey from createLayout on both panels and on the window.
    FormBuilder::setColor(IntroPanel, Black);
    FormBuilder::setColor(FinishPanel, Black);
    FormBuilder::setColor(this, Black);
    // The show restarts at its first product; imgNextClick treats index 0 as the click that leaves
    // the intro.
    ProductIndex = 0;
    FillProducts();
    lblBlink->setBlinking(true);
    // Each product's price appears 1.5 seconds after the product is shown.
    PPGTimer->setInterval(RevealDelayMs);
}

void TfrmMain::FillProducts()
{
    // Each price per gallon is the shelf price scaled up to 128 ounces. For example, 16oz at $1.29
    // gives 128 / 16 = 8, and 8 × $1.29 = $10.32. A record with an empty remark clears the remark
    // label when it is revealed.
    Products[0]
        = { QStringLiteral("Snapple 16oz for $1.29"), QStringLiteral("Price per gallon = $10.32"),
              QStringLiteral("Is \"the best stuff in here\"?"), SnappleImage->picture() };
    Products[1] = { QStringLiteral("Lipton Ice Tea 16oz for $1.19"),
        QStringLiteral("Price per gallon = $9.52"),
        QStringLiteral("That much for flavored water..."), LiptonImage->picture() };
    Products[2] = { QStringLiteral("Gatorade 20oz for $1.59"),
        QStringLiteral("Price per gallon = $10.17"), QString(), GatoradeImage->picture() };
    Products[3] = { QStringLiteral("Ocean Spray 16oz for $1.25"),
        QStringLiteral("Price per gallon = $10.00"), QString(), OceanSprayImage->picture() };
    Products[4] = { QStringLiteral("Pint of milk 16oz for $1.59"),
        QStringLiteral("Price per gallon = $12.72"),
        QStringLiteral("Not really, but bare with us..."), MilkImage->picture() };
    Products[5] = { QStringLiteral("STP Oil Treatment 12oz for $3.15"),
        QStringLiteral("Price per gallon = $33.60"), QString(), STPImage->picture() };
    Products[6] = { QStringLiteral("Vick's Nyquil 6oz for $8.35"),
        QStringLiteral("Price per gallon = $178.13"), QStringLiteral("WOW! Imagine that."),
        NyquilImage->picture() };
    Products[7] = { QStringLiteral("Pepto Bismol 4oz for $3.85"),
        QStringLiteral("Price per gallon = $123.20"), QStringLiteral("Oohh, I'll take the bus."),
        PeptoImage->picture() };
    Products[8] = { QStringLiteral("Whiteout 7oz for $1.39"),
        QStringLiteral("Price per gallon = $25.42"), QString(), WhiteoutImage->picture() };
    Products[9] = { QStringLiteral("Scope 1.5oz for $0.99"),
        QStringLiteral("Price per gallon = $84.48"), QString(), ScopeImage->picture() };
    Products[10] = { QStringLiteral("Evian water 9oz for $1.49"),
        QStringLiteral("Price per gallon = $21.19"), QStringLiteral("All this for WATER!!!"),
        WaterImage->picture() };
}

void TfrmMain::imgNextClick()
{
    // Every later screen shows pictures that the intro did not need.
    loadPictures();
    PlayCue(QStringLiteral("SQRT"));
    // This is true only after the timer has revealed all eleven products and moved the index to
    // 11. The click then swaps the product screen for the finish screen, and the pump is hidden
    // with it, so no further clicks arrive.
    if (ProductIndex > ProductCount - 1) {
        FinishPanel->show();
        btnClose->show();
        GasBevel->hide();
        imgNext->hide();
        lblPrice->hide();
        imgDollar->hide();
        LineBevel->hide();
        lblDesc->hide();
        TarvoLogo->show();
        lblTarvo->show();
        tarvoBevel->show();
        return;
    }
    // The first click leaves the intro: the panel goes, the prompt stops blinking and the product
    // screen's controls appear.
    if (ProductIndex == 0) {
        IntroPanel->hide();
        lblBlink->setBlinking(false);
        lblPrice->show();
        imgDollar->show();
        LineBevel->show();
        lblProduct->show();
        lblDesc->show();
    }
    ShowProduct();
}

void TfrmMain::ShowProduct()
{
    // ProductIndex is at most 10 here, because larger values take the finish branch in
    // imgNextClick.
    const TProductRecord &product = Products[ProductIndex];
    lblProduct->setText(product.Caption);
    ProductImage->setPicture(product.Picture);
    // The price and remark are cleared so that only the caption and picture show until
    // PPGTimerTimer fills them in.
    lblPrice->setText(QString());
    lblDesc->setText(QString());
    // Centring reads each element's current width, so it runs after the new caption and picture
    // are set.
    CenterProduct();
    // A second click before the timer fires shows the same product again, because only the timeout
    // advances ProductIndex.
    PPGTimer->setEnabled(true);
}

void TfrmMain::CenterProduct()
{
    centreHorizontally(ProductBevel);
    centreHorizontally(ProductImage);
    centreHorizontally(lblProduct);
}

void TfrmMain::centreHorizontally(QWidget *element) const
{
    // The x position comes from the outer frame width rather than the client width, and the
    // element keeps its y. For example, an outer width of 392 and an element width of 73 give 196
    // - 36 = 160.
    element->move(centredLeft(outerWidth(), element->width()), element->y());
}

int TfrmMain::outerWidth() const
{
    // QWidget::frameGeometry() can lag behind the window manager's frame;
    // the platform window's is current.
    if (const QWindow *window = windowHandle())
        return window->frameGeometry().width();
    // Before the platform window exists, windowHandle() is null and the widget's own frame
    // geometry is used.
    return frameGeometry().width();
}

void TfrmMain::PPGTimerTimer()
{
    // Disabling the timer first makes it fire only once for each product shown.
    PPGTimer->setEnabled(false);
    PlayCue(QStringLiteral("CHCH"));
    const TProductRecord &product = Products[ProductIndex];
    lblPrice->setText(product.PriceText);
    lblDesc->setText(product.Remark);
    // Only the remark is centred again; the price label keeps its laid-out x position.
    centreHorizontally(lblDesc);
    // Advancing after the reveal means the next click shows the next product, or the finish screen
    // after the eleventh.
    ++ProductIndex;
}

void TfrmMain::FormClose()
{
    // Stopping the timer keeps a pending reveal from running on the hidden window.
    PPGTimer->setEnabled(false);
    hide();
    // With no splash window this only hides. Otherwise the splash runs modally while closeEvent is
    // still in progress.
    if (frmSplash)
        frmSplash->ShowModal();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The desktop may still offer Close while the About window runs inside
    // the first close; that request must not start a second run.
    if (m_closing) {
        event->ignore();
        return;
    }
    // The flag is cleared only after FormClose returns, so any close that arrives during the modal
    // splash is ignored.
    m_closing = true;
    FormClose();
    m_closing = false;
    event->accept();
    // closed() is emitted only for an accepted close, after any splash has been dismissed.
    Q_EMIT closed();
}

// --- The finish screen ---

void TfrmMain::btnCloseClick()
{
    PlayCue(QStringLiteral("DROP"));
    // close() goes through closeEvent, so the button ends the show the same way the title bar's
    // Close does.
    close();
}

void TfrmMain::TarvoLogoClick()
{
    OpenWebPage(webAddress(Tollvane::Addresses::Website));
}

void TfrmMain::changeEvent(QEvent *event)
{
    // Coming back to the window puts the focus on its one focusable control.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && btnClose->isVisible())
        btnClose->setFocus(Qt::ActiveWindowFocusReason);
    // The event is always passed on after the focus step.
    QWidget::changeEvent(event);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The Close button is the window's cancel button, and C its access key.
    const bool plainEscape = event->key() == Qt::Key_Escape && KeyChecks::isPlain(event);
    const bool accessKey
        = event->key() == btnClose->accessKey() && KeyChecks::isPlainOrShifted(event);
    // Both keys act only while the Close button is visible, that is, on the finish screen; any
    // other key press goes to QWidget's handler.
    if (btnClose->isVisible() && (plainEscape || accessKey)) {
        btnClose->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
