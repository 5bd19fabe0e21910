#pragma once

#include "controls/clicktracker.h"

#include <QColor>
#include <QString>
#include <QWidget>

// One text in one font, on an opaque ground of the palette's window colour.
//
// An auto-sized label takes exactly the size of its text on one line,
// keeping its top-left corner, and re-measures at once whenever its text or
// font changes. A fixed label keeps its box and can wrap at word boundaries.
// "&" is drawn as it is.
class TextLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor NOTIFY fontColorChanged)

public:
    explicit TextLabel(QWidget *parent = nullptr);
    explicit TextLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);

    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A left-button press and release over the label.
    void clicked();
    void fontColorChanged(const QColor &color);

protected:
    // The colour the text is drawn in; the font colour unless a subclass says otherwise.
    virtual QColor textColor() const;

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QSize singleLineSize() const;
    int textFlags() const;
    void adjustToText();
    void drawBackground(QPainter &painter) const;
    void drawText(QPainter &painter) const;

    QString m_text;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    QColor m_fontColor = Qt::black;
    ClickTracker m_clicks;
};
