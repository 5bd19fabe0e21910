/*
 * Tries one non-blocking connect to a Unix socket path and maps the result onto the four probe
 * answers, closing the socket before it returns.
 */
#include "sound/localsocketprobe.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

LocalSocketProbe probeLocalSocket(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zero-filled, so the path stays zero-terminated only when it is shorter than
    // the field.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return LocalSocketProbe::Unknown;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return LocalSocketProbe::Unknown;
    const bool connected
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // Read before close, which may overwrite errno.
    const int error = errno;
    ::close(socket);
    // EAGAIN: there, with connections waiting to be taken.
    if (connected || error == EAGAIN)
        return LocalSocketProbe::Listening;
    if (error == ECONNREFUSED)
        return LocalSocketProbe::Refused;
    if (error == ENOENT)
        return LocalSocketProbe::Missing;
    return LocalSocketProbe::Unknown;
}
