#pragma once

#include <QByteArray>

// What a connection to a local (Unix domain) stream socket finds, tried
// without waiting: someone taking connections, a socket nobody listens on,
// nothing at the path, or no answer to be had (a path too long for a socket
// address, no socket to try with, any other error).
enum class LocalSocketProbe { Listening, Refused, Missing, Unknown };

LocalSocketProbe probeLocalSocket(const QByteArray &path);
