#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>

class ClockTimer;
class QAbstractItemModel;

// A search text typed one character at a time: each character that some row
// of a list continues is added, and the text is forgotten a while after the
// last character typed.
class TypeAheadSearch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int resetInterval READ resetInterval CONSTANT)

public:
    static constexpr int DefaultResetInterval = 1500;

    explicit TypeAheadSearch(QObject *parent = nullptr);

    QString text() const { return m_text; }

    int resetInterval() const { return DefaultResetInterval; }

    // Looks for the first row from the top of `model` (under `root`, in
    // `column`) whose text starts with the search text plus `typed`,
    // ignoring case. On a match the character is added and the row
    // returned; otherwise the text stays as it was and -1 is returned.
    // Either way the reset countdown starts again.
    int extend(QChar typed, const QAbstractItemModel &model, int column,
        const QModelIndex &root = QModelIndex());

    // Forgets the search text at once.
    void reset();

private:
    QString m_text;
    ClockTimer *m_resetTimer;
};
