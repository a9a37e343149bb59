/*
 * Keeps bytes in memory with one position shared by reads and writes; Open and Close both empty
 * the buffer and reset the position, and Write, Read and setPosition throw a KepError while the
 * stream is closed.
 */
#include "db/stream.h"

#include "keperror.h"

void Stream::Open() {
    if (open_) throw KepError(KepError::kObjectOpen, QStringLiteral("Operation is not allowed when the object is open."), QStringLiteral("Stream"));
    open_ = true;
    data_.clear();
    pos_ = 0;
}

void Stream::Close() {
    requireOpen();
    open_ = false;
    data_.clear();
    pos_ = 0;
}

void Stream::requireOpen() const {
    if (!open_) throw KepError(KepError::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."), QStringLiteral("Stream"));
}

void Stream::Write(const QByteArray& bytes) {
    requireOpen();
    // Writing past the end grows the buffer, while writing inside it overwrites: 3 bytes at
    // position 8 of 10 leave size 11 and position 11.
    if (pos_ + bytes.size() > data_.size()) data_.resize(pos_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), data_.begin() + pos_);
    pos_ += bytes.size();
}

QByteArray Stream::Read(qint64 count) {
    requireOpen();
    const qint64 left = data_.size() - pos_;
    const qint64 n = count < 0 || count > left ? left : count;
    const QByteArray out = data_.mid(pos_, n);
    pos_ += n;
    return out;
}

void Stream::setPosition(qint64 p) {
    requireOpen();
    pos_ = std::clamp<qint64>(p, 0, data_.size());
}
