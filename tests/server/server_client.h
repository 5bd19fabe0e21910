#pragma once

#include "http_reply.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

// Speaks HTTP/1.1 to a server on the loopback, one connection per request
// ("Connection: close"), so the whole response is what arrives before the
// server closes.
class ServerClient
{
public:
    static constexpr int ExchangeTimeoutMs = 10000;
    static constexpr const char *Program = "/cgi-bin/vexo/vexo.exe";

    explicit ServerClient(quint16 port)
        : m_port(port)
    { }

    // Sends raw bytes and returns everything the server sent until it closed.
    QByteArray exchangeRaw(const QByteArray &request) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!socket.waitForConnected(ExchangeTimeoutMs))
            return {};
        socket.write(request);
        QByteArray received;
        QDeadlineTimer deadline(ExchangeTimeoutMs);
        while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            received += socket.readAll();
        }
        return received + socket.readAll();
    }

    HttpReply request(const QByteArray &method, const QByteArray &target,
        const QByteArray &body = {}, const QByteArray &extraHeaders = {}) const
    {
        QByteArray raw = method + ' ' + target
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders;
        if (method == "POST")
            raw += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
        return HttpReply::parse(exchangeRaw(raw + "\r\n" + body));
    }

    HttpReply get(const QByteArray &target, const QByteArray &extraHeaders = {}) const
    {
        return request("GET", target, {}, extraHeaders);
    }

    HttpReply post(const QByteArray &body, const QByteArray &extraHeaders = {}) const
    {
        return request("POST", Program, body, extraHeaders);
    }

    // The token of the confirmation form for an encoded price and state.
    QByteArray token(const QByteArray &price, const QByteArray &state) const
    {
        const auto page = get(QByteArray(Program) + "?price=" + price + "&state=" + state).body;
        static const QRegularExpression field(QStringLiteral("name=\"token\" value=\"([^\"]+)\""));
        return field.match(QString::fromUtf8(page)).captured(1).toLatin1();
    }

    // Confirms a submission as a browser does: GET the form, POST it back.
    HttpReply submit(
        const QByteArray &price, const QByteArray &state, const QByteArray &extraHeaders = {}) const
    {
        return post(
            "price=" + price + "&state=" + state + "&token=" + token(price, state), extraHeaders);
    }

private:
    quint16 m_port;
};
