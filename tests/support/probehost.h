#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Colours that pixel probes tell apart at a glance.
namespace ProbeColors {
inline const QColor Ground { 0, 0, 255 };
inline const QColor Light { 255, 255, 0 };
inline const QColor Dark { 255, 0, 255 };
} // namespace ProbeColors

// A window of the ground colour whose 3D light and dark are the probe colours.
struct ProbeHost
{
    QWidget window;

    explicit ProbeHost(QSize size)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, ProbeColors::Ground);
        palette.setColor(QPalette::Light, ProbeColors::Light);
        palette.setColor(QPalette::Dark, ProbeColors::Dark);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(size);
    }
};
