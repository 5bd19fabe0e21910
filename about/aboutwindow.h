#pragma once

#include <QDialog>

class QString;
class Bevel;
class Picture;
class TextLabel;
class PushButton;
class DropDownList;
class LedDisplay;
class SpinButtons;

// The About window, run modally while the main window closes: the program's
// name and notice, the gas-price submission and the link to the results.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    // How a modal run ends.
    enum ModalResult { ModalNone = 0, ModalOk = 1, ModalCancel = 2 };

    static constexpr QSize ClientSize { 398, 347 };

    // What the constructor builds: the whole window, or only the window
    // itself, its controls following in completeLayout().
    enum class Build { Complete, WindowOnly };

    explicit AboutWindow(QWidget *parent = nullptr, Build build = Build::Complete);
    ~AboutWindow() override;

    // Builds the controls of a window made without them; does nothing once
    // they exist. runModally() calls it first.
    void completeLayout();
    bool isLayoutComplete() const { return m_layoutComplete; }

    // Shows the window centred on the screen and runs it until it is closed;
    // returns how the run ended.
    int runModally();
    bool isRunningModally() const { return m_running; }

    // The gas price to submit, in whole cents; the display shows it.
    int priceCents() const { return m_priceCents; }
    // Sets the price, kept within the range a user can set.
    void setPriceCents(int cents);

    // Event handlers, bound to their controls in the constructor.
    void onShown();
    void onCloseClicked();
    void onPriceUpClicked();
    void onPriceDownClicked();
    void onSubmitClicked();
    void onResultsLinkClicked();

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
    void showPrice();

    // Controls, in creation order.
    Bevel *m_submissionFrame = nullptr;
    TextLabel *m_submissionHeading = nullptr;
    TextLabel *m_priceLabel = nullptr;
    LedDisplay *m_dollarSign = nullptr;
    LedDisplay *m_priceDisplay = nullptr;
    TextLabel *m_stateLabel = nullptr;
    TextLabel *m_connectionNote = nullptr;
    TextLabel *m_shareHeadline = nullptr;
    TextLabel *m_currencyNote = nullptr;
    Picture *m_icon = nullptr;
    TextLabel *m_versionCaption = nullptr;
    Bevel *m_headerLine = nullptr;
    TextLabel *m_copyright = nullptr;
    TextLabel *m_shareInstructions = nullptr;
    TextLabel *m_resultsLink = nullptr;
    SpinButtons *m_priceSpinner = nullptr;
    DropDownList *m_stateList = nullptr;
    PushButton *m_closeButton = nullptr;
    PushButton *m_submitButton = nullptr;

    int m_priceCents;
    bool m_running = false;
    bool m_bringingBack = false;
    bool m_layoutComplete = false;
};
