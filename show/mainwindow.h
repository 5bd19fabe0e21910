#pragma once

#include "show/product.h"

#include <QWidget>
#include <array>

class TBevel;
class TImage;
class TLabel;
class TPanel;
class TRzBitBtn;
class TRzLabel;
class TTimer;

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
    TBevel *m_pumpFrame = nullptr;
    TBevel *m_productFrame = nullptr;
    TImage *m_productPicture = nullptr;
    TImage *m_dollarPicture = nullptr;
    TLabel *m_productCaption = nullptr;
    TLabel *m_pricePerGallon = nullptr;
    TImage *m_pump = nullptr;
    // Hidden holders of the products' pictures.
    TImage *m_snapplePicture = nullptr;
    TImage *m_liptonPicture = nullptr;
    TImage *m_gatoradePicture = nullptr;
    TImage *m_oceanSprayPicture = nullptr;
    TImage *m_milkPicture = nullptr;
    TImage *m_stpPicture = nullptr;
    TImage *m_nyquilPicture = nullptr;
    TImage *m_peptoPicture = nullptr;
    TImage *m_whiteoutPicture = nullptr;
    TImage *m_scopePicture = nullptr;
    TImage *m_waterPicture = nullptr;
    TBevel *m_remarkLine = nullptr;
    TLabel *m_remark = nullptr;
    TBevel *m_logoFrame = nullptr;
    TImage *m_makerLogo = nullptr;
    TLabel *m_websiteLink = nullptr;
    TPanel *m_finishPanel = nullptr;
    TLabel *m_finishMessage = nullptr;
    TImage *m_finishPicture = nullptr;
    TPanel *m_introPanel = nullptr;
    TLabel *m_introHeadline = nullptr;
    TLabel *m_introSubheadline = nullptr;
    TLabel *m_disclaimerHeading = nullptr;
    TLabel *m_disclaimer = nullptr;
    TLabel *m_entertainmentNotice = nullptr;
    TRzLabel *m_continuePrompt = nullptr;
    TRzBitBtn *m_closeButton = nullptr;
    TTimer *m_revealTimer = nullptr;

    std::array<Product, ProductCount> m_products;
    int m_productIndex = 0;
    bool m_picturesSet = false;
    bool m_closing = false;
};
