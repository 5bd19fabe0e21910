#pragma once

#include <QProxyStyle>

// The desktop's own style, with tooltips that appear after the pointer has
// rested for half a second.
class TooltipStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int WakeUpDelayMs = 500;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;
};
