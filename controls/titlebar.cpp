/*
 * Draws a caption bar inside the top of a window, showing the window's title and a close box, and
 * starts a system move when the bar is dragged. attach creates the bar as the window's child. The
 * bar first makes room, either by enlarging the layout's top margin or by shifting the direct
 * children down and fixing a taller window size, and then stretches itself across the window. An
 * event filter on the window keeps the bar's width, its accessible description and its active or
 * inactive colours current. The caption is bold, left-aligned, and cut short on the right to fit
 * the space left of the close box.
 */
#include "controls/titlebar.h"

#include "controls/closebox.h"
#include "controls/namedcolors.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace NamedColors;

namespace {
constexpr int CaptionIndent = 4; // from the bar's left edge to the title
constexpr int CaptionGap = 4; // between the title and the close box
constexpr int CloseBoxRightMargin = 2; // from the close box to the bar's right edge
constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

struct BarColors
{
    QColor background;
    QColor caption;
};
// The first pair is used while the window is active, the second otherwise.
const BarColors ActiveColors { Navy, White };
const BarColors InactiveColors { Shadow3D, Silver };
} // namespace

TitleBar *TitleBar::attach(QWidget *window)
{
    // The bar is a child of the window, so the window owns and deletes it.
    return new TitleBar(window);
}

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
    , m_window(window)
    , m_closeBox(new CloseBox(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Title bar"));
    setAccessibleDescription(window->windowTitle());
    m_closeBox->setObjectName(QStringLiteral("titleBarCloseBox"));
    m_closeBox->setAccessibleName(QStringLiteral("Close"));
    m_closeBox->setAccessibleDescription(QStringLiteral("Closes the window"));
    // From the event loop, as the desktop's own close request comes: the
    // window's close may run a modal window of its own.
    connect(m_closeBox, &CloseBox::clicked, window, &QWidget::close, Qt::QueuedConnection);

    // makeRoom runs before the bar takes its geometry. raise then stacks the bar above the moved
    // children, so it paints over any that still reach the top rows.
    makeRoom();
    followWindowWidth();
    raise();
    // The filter is installed last, so the bar reacts to resizes only once it is fully set up.
    window->installEventFilter(this);
}

void TitleBar::makeRoom()
{
    // With a layout, the layout places the children below the added margin, and the window's size
    // is left to it.
    if (m_window->layout()) {
        QMargins margins = m_window->contentsMargins();
        margins.setTop(margins.top() + Height);
        m_window->setContentsMargins(margins);
        return;
    }
    const QPoint down(0, Height);
    // Only direct, non-window children move; grandchildren move with their parents. For example, a
    // child at (8, 10) ends up at (8, 30).
    for (QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != this && !child->isWindow())
            child->move(child->pos() + down);
    }
    // The window is fixed at its minimum size plus the bar: a 300 x 200 minimum gives a fixed 300
    // x 220 window.
    m_window->setFixedSize(m_window->minimumSize() + QSize(0, Height));
}

void TitleBar::followWindowWidth()
{
    setGeometry(0, 0, m_window->width(), Height);
    // The close box is centred vertically and sits CloseBoxRightMargin from the right edge. A 16 x
    // 14 box on a 400-wide bar would sit at (382, 3).
    m_closeBox->move(width() - CloseBoxRightMargin - CloseBox::Size.width(),
        (Height - CloseBox::Size.height()) / 2);
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            followWindowWidth();
            break;
        case QEvent::WindowTitleChange:
            setAccessibleDescription(m_window->windowTitle());
            update();
            break;
        case QEvent::ActivationChange:
            update();
            break;
        default:
            break;
        }
    }
    // Returns false so that the window still handles every event itself.
    return false;
}

QFont TitleBar::captionFont() const
{
    QFont caption = m_window->font();
    caption.setBold(true);
    return caption;
}

QRect TitleBar::captionRect() const
{
    // Runs from the indent to CaptionGap short of the close box: with the box at x 382, the
    // caption is 374 wide.
    return { CaptionIndent, 0, m_closeBox->x() - CaptionGap - CaptionIndent, Height };
}

QString TitleBar::shownTitle() const
{
    return QFontMetrics(captionFont())
        .elidedText(m_window->windowTitle(), Qt::ElideRight, captionRect().width());
}

void TitleBar::paintEvent(QPaintEvent *)
{
    // Chooses the colour pair on every paint; ActivationChange in the filter triggers the repaint.
    const BarColors &colors = m_window->isActiveWindow() ? ActiveColors : InactiveColors;
    QPainter painter(this);
    painter.fillRect(rect(), colors.background);
    painter.setFont(captionFont());
    painter.setPen(colors.caption);
    painter.drawText(captionRect(), CaptionFlags, shownTitle());
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // The compositor moves the window while the button is held; it needs
    // the press itself to start from.
    if (event->button() == Qt::LeftButton) {
        // A window with no native handle yet cannot be moved by the system, so the press is simply
        // consumed.
        if (QWindow *window = m_window->windowHandle())
            window->startSystemMove();
    }
    // Accepted so that the press does not propagate to the window underneath.
    event->accept();
}
