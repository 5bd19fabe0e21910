#pragma once

#include <QByteArray>
#include <QMap>

// An HTTP response as it came over the wire.
struct HttpReply
{
    int status = 0;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }

    // Reads "HTTP/1.1 200 OK\r\nName: value\r\n\r\nbody"; status 0 when the
    // text is not a response.
    static HttpReply parse(const QByteArray &raw)
    {
        HttpReply reply;
        const auto end = raw.indexOf("\r\n\r\n");
        if (!raw.startsWith("HTTP/1.") || end < 0)
            return reply;
        const auto lines = raw.left(end).split('\n');
        reply.status = lines.first().split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            if (colon > 0)
                reply.headers.insert(
                    lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        reply.body = raw.mid(end + 4);
        return reply;
    }
};
