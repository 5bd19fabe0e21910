#pragma once

#include <QColor>

// The colours the windows are laid out with, by their usual names, and the
// classic 3D edge colours the controls are drawn with.
namespace NamedColors {
inline const QColor Black { 0, 0, 0 };
inline const QColor White { 255, 255, 255 };
inline const QColor Yellow { 255, 255, 0 };
inline const QColor Red { 255, 0, 0 };
inline const QColor Lime { 0, 255, 0 };
inline const QColor Blue { 0, 0, 255 };
inline const QColor Silver { 192, 192, 192 };
inline const QColor Navy { 0, 0, 128 };
inline const QColor ButtonFace { 240, 240, 240 };
inline const QColor Highlight3D { 255, 255, 255 };
inline const QColor Shadow3D { 128, 128, 128 };
} // namespace NamedColors
