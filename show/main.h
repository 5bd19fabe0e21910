#pragma once

#include "show/include.h"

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
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ProductCount = 11;
    static constexpr int RevealDelayMs = 1500;
    static constexpr QSize ClientSize { 392, 395 };

    // When the pictures that the first frame does not show are set: at once,
    // or when loadPictures() is called (at the latest on the first pump click).
    enum class Pictures { Now, Later };

    explicit TfrmMain(QWidget *parent = nullptr, Pictures pictures = Pictures::Now);
    ~TfrmMain() override;

    // Sets the pictures of a window made without them and fills the product
    // list with them; does nothing once they are set.
    void loadPictures();

    // Shows the window centred on its screen, outer frame included.
    void showCentred();

    // Left edge that centres an element of the given width on a window of the
    // given outer width: (W div 2) - (w div 2), which is not (W - w) div 2.
    static int centredLeft(int outerWidth, int width) { return outerWidth / 2 - width / 2; }

    // Elements on the window, in the order they are laid out (later ones are
    // drawn over earlier ones where they overlap).
    TBevel *GasBevel = nullptr;
    TBevel *ProductBevel = nullptr;
    TImage *ProductImage = nullptr;
    TImage *imgDollar = nullptr;
    TLabel *lblProduct = nullptr;
    TLabel *lblPrice = nullptr;
    TImage *imgNext = nullptr;
    TImage *SnappleImage = nullptr;
    TImage *LiptonImage = nullptr;
    TImage *GatoradeImage = nullptr;
    TImage *OceanSprayImage = nullptr;
    TImage *MilkImage = nullptr;
    TImage *STPImage = nullptr;
    TImage *NyquilImage = nullptr;
    TImage *PeptoImage = nullptr;
    TImage *WhiteoutImage = nullptr;
    TImage *ScopeImage = nullptr;
    TImage *WaterImage = nullptr;
    TBevel *LineBevel = nullptr;
    TLabel *lblDesc = nullptr;
    TBevel *tarvoBevel = nullptr;
    TImage *TarvoLogo = nullptr;
    TLabel *lblTarvo = nullptr;
    TPanel *FinishPanel = nullptr;
    TLabel *Label1 = nullptr;
    TImage *Image1 = nullptr;
    TPanel *IntroPanel = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label8 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label7 = nullptr;
    TRzLabel *lblBlink = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TTimer *PPGTimer = nullptr;

    std::array<TProductRecord, ProductCount> Products;
    int ProductIndex = 0;

    // Event handlers, bound to their controls in the constructor.
    void FormCreate();
    void imgNextClick();
    void PPGTimerTimer();
    void FormClose();
    void btnCloseClick();
    void TarvoLogoClick();

Q_SIGNALS:
    // The window's close has completed; the program ends on it.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createLayout();
    void createIntroPanel();
    void createFinishPanel();
    void bindEvents();
    void describeForScreenReaders();
    void setPictures();

    void FillProducts();
    void ShowProduct();
    void CenterProduct();
    void centreHorizontally(QWidget *element) const;

public:
    // The window's outer width, frame included, as the window system has it now.
    int outerWidth() const;

private:
    bool m_picturesSet = false;
    bool m_closing = false;
};

// The program's main window, set at start-up and kept until the program ends.
extern TfrmMain *frmMain;
