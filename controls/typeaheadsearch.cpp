/*
 * Builds a search text one typed character at a time against a model's rows, and clears it through
 * a single-shot clock timer after a pause.
 */
#include "controls/typeaheadsearch.h"

#include "controls/clock.h"
#include "controls/clocktimer.h"

#include <QAbstractItemModel>

TypeAheadSearch::TypeAheadSearch(QObject *parent)
    : QObject(parent)
    , m_resetTimer(Clock::current().createTimer(this))
{
    m_resetTimer->setSingleShot(true);
    connect(m_resetTimer, &ClockTimer::timeout, this, [this] { m_text.clear(); });
}

int TypeAheadSearch::extend(
    QChar typed, const QAbstractItemModel &model, int column, const QModelIndex &root)
{
    // Restarted on every key, matching or not, so the text lasts until a pause.
    m_resetTimer->start(DefaultResetInterval);
    const QString candidate = m_text + typed;
    const int rows = model.rowCount(root);
    for (int row = 0; row < rows; ++row) {
        const QString item = model.index(row, column, root).data(Qt::DisplayRole).toString();
        // The first match from the top wins: with rows "Apple", "Apricot" and text "ap", typing
        // 'r' returns row 1.
        if (item.startsWith(candidate, Qt::CaseInsensitive)) {
            m_text = candidate;
            return row;
        }
    }
    return -1;
}

void TypeAheadSearch::reset()
{
    m_resetTimer->stop();
    m_text.clear();
}
