#pragma once

#include <QDialog>

class QString;
class TBevel;
class TImage;
class TLabel;
class TRzBitBtn;
class TRzComboBox;
class TRzLEDDisplay;
class TRzSpinButtons;

// The About window, run modally while the main window closes: the program's
// name and notice, the gas-price submission and the link to the results.
class TfrmSplash : public QDialog
{
    Q_OBJECT

public:
    // How a modal run ends.
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    static constexpr QSize ClientSize { 398, 347 };

    // What the constructor builds: the whole window, or only the window
    // itself, its controls following in completeLayout().
    enum class Build { Complete, WindowOnly };

    explicit TfrmSplash(QWidget *parent = nullptr, Build build = Build::Complete);
    ~TfrmSplash() override;

    // Builds the controls of a window made without them; does nothing once
    // they exist. ShowModal() calls it first.
    void completeLayout();
    bool isLayoutComplete() const { return m_layoutComplete; }

    // Shows the window centred on the screen and runs it until it is closed;
    // returns how the run ended.
    int ShowModal();
    bool isRunningModally() const { return m_running; }

    // Controls, in creation order.
    TBevel *Bevel1 = nullptr;
    TLabel *Label10 = nullptr;
    TLabel *Label2 = nullptr;
    TRzLEDDisplay *RzLEDDisplay2 = nullptr;
    TRzLEDDisplay *txtPrice = nullptr;
    TLabel *Label9 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TImage *Image1 = nullptr;
    TLabel *lblVersion = nullptr;
    TBevel *Bevel2 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label7 = nullptr;
    TRzSpinButtons *RzSpinButtons1 = nullptr;
    TRzComboBox *cboState = nullptr;
    TRzBitBtn *btnClose = nullptr;
    TRzBitBtn *btnSubmit = nullptr;

    // Event handlers, bound to their controls in the constructor.
    void FormShow();
    void btnCloseClick();
    void RzSpinButtons1UpRightClick();
    void RzSpinButtons1DownLeftClick();
    void btnSubmitClick();
    void Label7Click();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWindow();
    void createControls();
    void createStateList();
    void describeForScreenReaders();
    void bindEvents();
    void followApplicationState(Qt::ApplicationState state);

    bool handleControlKey(QWidget *control, QKeyEvent *key);
    bool pressAccessKey(QWidget *control, QKeyEvent *key);
    void moveFocusInTabOrder(QWidget *from, bool forward);
    bool isButton(const QObject *control) const;
    void stepPrice(int cents);

    bool m_running = false;
    bool m_layoutComplete = false;
};

// The program's About window, set at start-up and kept until the program ends.
extern TfrmSplash *frmSplash;
