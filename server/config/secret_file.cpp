/*
 * Loads the server's secret key from a file in the data folder, making it on first use from random
 * bytes. loadOrCreate checks whether the file exists and, if it does not, has create write a fresh
 * key with owner-only permissions. It then reads the file back through read, which accepts only a
 * file of exactly KeySize bytes. Failures come out as std::runtime_error whose text names the file
 * and, for system calls, the errno reason.
 */
#include "server/config/secret_file.h"

#include "server/config/data_folder.h"
#include "server/crypto/hmac.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Tollvane::Server {

namespace {

std::runtime_error failure(const std::string &what, const std::filesystem::path &file)
{
    // Reads errno at the moment of the call, so callers must build this before anything else can
    // change errno.
    return std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

// Writes all bytes to a new file that only its owner can read.
void create(const std::filesystem::path &file, const std::string &key)
{
    const int fd
        = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DataFolder::FileMode);
    if (fd < 0) {
        throw failure("cannot create the secret key file", file);
    }
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size())
        && ::fsync(fd) == 0;
    // close may change errno, so the write or fsync error is saved here and put back for the
    // message.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        errno = writeErrno;
        ::unlink(file.c_str());
        throw failure("cannot write the secret key file", file);
    }
}

std::string read(const std::filesystem::path &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw failure("cannot read the secret key file", file);
    }
    // One byte more than the key is asked for so that a longer file is noticed. With KeySize 32, a
    // 33-byte file reads 33 bytes and is refused, while a file of exactly 32 bytes passes.
    std::string key(SecretFile::KeySize + 1, '\0');
    const ssize_t got = ::read(fd, key.data(), key.size());
    ::fchmod(fd, DataFolder::FileMode);
    ::close(fd);
    if (got != static_cast<ssize_t>(SecretFile::KeySize)) {
        throw std::runtime_error("the secret key file " + file.string() + " is not "
            + std::to_string(SecretFile::KeySize) + " bytes long; remove it to make a new one");
    }
    key.resize(SecretFile::KeySize);
    return key;
}
} // namespace

std::string SecretFile::loadOrCreate(const std::filesystem::path &dataDir)
{
    const auto file = dataDir / FileName;
    if (!std::filesystem::exists(file)) {
        create(file, Crypto::randomBytes(KeySize));
    }
    // The key is read back even right after creation, so both paths go through the same size
    // check.
    return read(file);
}

} // namespace Tollvane::Server
