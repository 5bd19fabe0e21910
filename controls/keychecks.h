#pragma once

#include <QKeyEvent>

// Which modifiers a key press carries, the keypad's own flag set aside.
namespace KeyChecks {
inline Qt::KeyboardModifiers modifiers(const QKeyEvent *key)
{
    return key->modifiers() & ~Qt::KeypadModifier;
}

// No modifier held.
inline bool isPlain(const QKeyEvent *key)
{
    return modifiers(key) == Qt::NoModifier;
}

// No modifier held but perhaps Shift: an access key is the same letter in
// either case.
inline bool isPlainOrShifted(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers held = modifiers(key);
    return held == Qt::NoModifier || held == Qt::ShiftModifier;
}
} // namespace KeyChecks
