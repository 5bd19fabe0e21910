/*
 * Installs a message handler for the object's lifetime that drops one known warning and forwards
 * every other message to the handler it replaced.
 */
#include "sound/missingserverlinefilter.h"

#include <QString>

namespace {
constexpr QLatin1StringView NoServerLine("PulseAudioService: pa_context_connect() failed");
} // namespace

MissingServerLineFilter::MissingServerLineFilter()
{
    s_previous = qInstallMessageHandler(&MissingServerLineFilter::filter);
}

MissingServerLineFilter::~MissingServerLineFilter()
{
    qInstallMessageHandler(s_previous);
}

void MissingServerLineFilter::filter(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only an exact match at warning level is dropped; any other type or text passes on unchanged.
    if (type == QtWarningMsg && message == NoServerLine)
        return;
    // Qt hands back its own default handler where none was installed.
    s_previous(type, context, message);
}
