#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>

// Decodes a list of pictures on a thread of its own, so that whoever needs
// one finds it decoded. A picture asked for before the thread has come to
// it is decoded by the asking thread instead; one the thread is decoding
// is waited for. Stops and joins its thread when destroyed.
class DecodeAhead
{
public:
    explicit DecodeAhead(QStringList paths);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead &) = delete;
    DecodeAhead &operator=(const DecodeAhead &) = delete;

    // The picture at path, decoded by whichever thread came to it first; a
    // null image where it cannot be read. Each picture is handed out once:
    // a second call for a path decodes it again.
    QImage take(const QString &path);

private:
    void decodeAll();

    std::mutex m_mutex;
    std::condition_variable m_decoded;
    QStringList m_queue;
    QString m_decoding;
    QHash<QString, QImage> m_ready;
    std::thread m_thread;
};
