#pragma once

#include "show/product.h"

#include <QWidget>
#include <array>

class Bevel;
class Picture;
class TextLabel;
class Panel;
class PushButton;
class BlinkingLabel;
class IntervalTimer;

// The main window: the click-driven comparison show of eleven products and
// the finish screen with the maker's logo, website link and Close button.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ProductCount = 11;
    static constexpr int RevealDelayMs = 1500;
    static constexpr QSize ClientSize { 392, 395 };

    // When the pictures that the first frame does not show are set: at once,
    // or when loadPictures() is called (at the latest on the first pump click).
    enum class Pictures { Now, Later };

    explicit MainWindow(QWidget *parent = nullptr, Pictures pictures = Pictures::Now);
    ~MainWindow() override;

    // Sets the pictures of a window made without them and fills the product
    // list with them; does nothing once they are set.
    void loadPictures();

    // Shows the window centred on its screen, outer frame included.
    void showCentred();

    // Left edge that centres an element of the given width on a window of the
    // given outer width: (W div 2) - (w div 2), which is not (W - w) div 2.
    static int centredLeft(int outerWidth, int width) { return outerWidth / 2 - width / 2; }

    // The window's outer width, frame included, as the window system has it now.
    int outerWidth() const;

    // The products of the show, in their order.
    const std::array<Product, ProductCount> &products() const { return m_products; }
    // How many products have had their price per gallon revealed.
    int productIndex() const { return m_productIndex; }

Q_SIGNALS:
    // The window has ended its show and hidden itself, and its close is under
    // way; what runs on this (the About window's modal run) runs before the
    // close completes.
    void closing();
    // The window's close has completed; the program ends on it.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Event handlers, bound to their controls in the constructor.
    void onPumpClicked();
    void onRevealTimeout();
    void onCloseClicked();
    void onWebsiteClicked();

    void createLayout();
    void createIntroPanel();
    void createFinishPanel();
    void bindEvents();
    void describeForScreenReaders();
    void setPictures();

    void startShow();
    void fillProducts();
    void showProduct();
    void centreProduct();
    void centreHorizontally(QWidget *element) const;
    void endShowAndHide();

    // Elements on the window, in the order they are laid out (later ones are
    // drawn over earlier ones where they overlap).
    Bevel *m_pumpFrame = nullptr;
    Bevel *m_productFrame = nullptr;
    Picture *m_productPicture = nullptr;
    Picture *m_dollarPicture = nullptr;
    TextLabel *m_productCaption = nullptr;
    TextLabel *m_pricePerGallon = nullptr;
    Picture *m_pump = nullptr;
    // Hidden holders of the products' pictures.
    Picture *m_snapplePicture = nullptr;
    Picture *m_liptonPicture = nullptr;
    Picture *m_gatoradePicture = nullptr;
    Picture *m_oceanSprayPicture = nullptr;
    Picture *m_milkPicture = nullptr;
    Picture *m_stpPicture = nullptr;
    Picture *m_nyquilPicture = nullptr;
    Picture *m_peptoPicture = nullptr;
    Picture *m_whiteoutPicture = nullptr;
    Picture *m_scopePicture = nullptr;
    Picture *m_waterPicture = nullptr;
    Bevel *m_remarkLine = nullptr;
    TextLabel *m_remark = nullptr;
    Bevel *m_logoFrame = nullptr;
    Picture *m_makerLogo = nullptr;
    TextLabel *m_websiteLink = nullptr;
    Panel *m_finishPanel = nullptr;
    TextLabel *m_finishMessage = nullptr;
    Picture *m_finishPicture = nullptr;
    Panel *m_introPanel = nullptr;
    TextLabel *m_introHeadline = nullptr;
    TextLabel *m_introSubheadline = nullptr;
    TextLabel *m_disclaimerHeading = nullptr;
    TextLabel *m_disclaimer = nullptr;
    TextLabel *m_entertainmentNotice = nullptr;
    BlinkingLabel *m_continuePrompt = nullptr;
    PushButton *m_closeButton = nullptr;
    IntervalTimer *m_revealTimer = nullptr;

    std::array<Product, ProductCount> m_products;
    int m_productIndex = 0;
    bool m_picturesSet = false;
    bool m_closing = false;
};
