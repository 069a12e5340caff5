#include "shell/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

#include "platform/PrivateFolder.h"

namespace vlmapp {

namespace {
constexpr char kMagic[4] = {'V', 'L', 'M', '1'};
constexpr int kHeaderBytes = 8;

bool PeerIsOurUser(QLocalSocket* socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(8);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

QString SingleInstance::ChannelPath() {
    auto folder = vlm::PrivateRuntimeFolder();
    if (!folder) return {};
    return QString::fromStdString(*folder) + "tuniqueinstance_" + kIdentifier;
}

QByteArray SingleInstance::Encode(const QStringList& parameters) {
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << parameters;
    QByteArray message(kMagic, 4);
    const quint32 length = qToBigEndian(static_cast<quint32>(body.size()));
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(body);
    return message;
}

bool SingleInstance::Decode(const QByteArray& message, QStringList& parameters) {
    if (message.size() < kHeaderBytes || !message.startsWith(QByteArray(kMagic, 4))) return false;
    const quint32 length = qFromBigEndian<quint32>(message.constData() + 4);
    if (length > kMaxMessageBytes || message.size() != kHeaderBytes + qsizetype(length)) return false;
    QDataStream stream(message.mid(kHeaderBytes));
    stream.setVersion(QDataStream::Qt_6_0);
    // Read the count ourselves so a forged count cannot make us allocate a huge list.
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count > quint32(kMaxParameters)) return false;
    QStringList result;
    for (quint32 i = 0; i < count; ++i) {
        QString parameter;
        stream >> parameter;
        if (stream.status() != QDataStream::Ok || parameter.size() > kMaxParameterLength ||
            parameter.contains(QChar(0)))
            return false;
        result << parameter;
    }
    if (!stream.atEnd()) return false;
    parameters = result;
    return true;
}

bool SingleInstance::HandOver(const QStringList& parameters, int timeoutMs) {
    const QString path = ChannelPath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(Encode(parameters));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::Listen(QString* reason) {
    const QString path = ChannelPath();
    if (path.isEmpty()) {
        if (reason) *reason = "no private runtime folder";
        return false;
    }
    if (m_server.listen(path)) return true;
    // A channel file left by an instance that died: nobody answered HandOver, so the file
    // is stale. It lives in our private folder, so removing it is safe.
    QLocalServer::removeServer(path);
    if (m_server.listen(path)) return true;
    if (reason) *reason = m_server.errorString();
    return false;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!PeerIsOurUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        ReadFrom(socket);
    }
}

void SingleInstance::ReadFrom(QLocalSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray();
    buffer.append(socket->readAll());
    if (buffer.size() > kHeaderBytes + kMaxMessageBytes) {
        socket->abort();
        return;
    }
    if (buffer.size() >= kHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 4);
        if (!buffer.startsWith(QByteArray(kMagic, 4)) || length > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        if (buffer.size() >= kHeaderBytes + qsizetype(length)) {
            QStringList parameters;
            const bool ok = Decode(buffer.left(kHeaderBytes + length), parameters);
            socket->setProperty("buffer", QByteArray());
            socket->disconnectFromServer();
            if (ok) emit OtherInstance(int(parameters.size()), parameters);
            return;
        }
    }
    socket->setProperty("buffer", buffer);
}

} // namespace vlmapp
