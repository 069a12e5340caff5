#pragma once
// One reader per user: the first start listens on a local socket in the user's private
// runtime folder; a later start connects, hands over its parameters and ends.
//
// Message: the bytes "VLM1", a 32-bit big-endian length, then a QDataStream of the
// parameter list. The first instance accepts connections only from its own user
// (checked on the socket's peer credentials), caps the message size and the number and
// length of parameters, and reads without blocking the window.

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

namespace vlmapp {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "25077600";
    static constexpr qint64 kMaxMessageBytes = 1 << 20;
    static constexpr int kMaxParameters = 4096;
    static constexpr int kMaxParameterLength = 4096;

    explicit SingleInstance(QObject* parent = nullptr);

    // The channel's full path: "tuniqueinstance_" + identifier in the private runtime
    // folder; empty when that folder cannot be made safe.
    static QString ChannelPath();

    // Hands `parameters` to a running instance; true when one took them.
    static bool HandOver(const QStringList& parameters, int timeoutMs = 2000);

    // Starts listening; false (with a reason) when the channel cannot be opened, in which
    // case the program runs on without the hand-over.
    bool Listen(QString* reason = nullptr);

    static QByteArray Encode(const QStringList& parameters);
    // Parses one whole message; false for anything malformed or over the caps.
    static bool Decode(const QByteArray& message, QStringList& parameters);

signals:
    void OtherInstance(int count, const QStringList& parameters);

private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);

    QLocalServer m_server;
};

} // namespace vlmapp
