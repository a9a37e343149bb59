#pragma once

#include <QByteArray>

// Bytes in memory with a read/write position (pictures travel through it).
class Stream {
public:
    int Type = 1;  // 1 binary
    int Mode = 3;  // 3 read and write

    void Open();
    void Close();
    int State() const { return open_ ? 1 : 0; }
    void Write(const QByteArray& bytes);
    QByteArray Read(qint64 count = -1);
    qint64 Position() const { return pos_; }
    void setPosition(qint64 p);
    qint64 Size() const { return data_.size(); }
    const QByteArray& bytes() const { return data_; }

private:
    void requireOpen() const;
    bool open_ = false;
    QByteArray data_;
    qint64 pos_ = 0;
};
