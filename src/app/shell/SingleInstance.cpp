#include "app/shell/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include "core/platform/PrivateFolder.h"

namespace vlmapp {

namespace {
constexpr char kMagic[4] = {'V', 'L', 'M', '1'};
constexpr int kHeaderBytes = 8;
constexpr char kAnswer = 'K';

bool PeerIsOurUser(QLocalSocket* socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

int Remaining(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(8);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() {
    // The connections die with the server below; none may call back into a half-gone
    // object. The channel file goes before the lock, so the next holder finds no file
    // of ours.
    for (QLocalSocket* socket : std::as_const(m_connections))
        socket->disconnect(this);
    m_server.close();
    if (m_lockFd >= 0) ::close(m_lockFd);
}

QString SingleInstance::ChannelPath() {
    auto folder = vlm::PrivateRuntimeFolder();
    if (!folder) return {};
    return QString::fromStdString(*folder) + "tuniqueinstance_" + kIdentifier;
}

QString SingleInstance::LockPath() {
    const QString channel = ChannelPath();
    return channel.isEmpty() ? QString() : channel + ".lock";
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
    if (length > kMaxMessageBytes || message.size() != kHeaderBytes + qsizetype(length))
        return false;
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
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(Remaining(deadline))) return false;
    socket.write(Encode(parameters));
    // Written is not taken: a busy instance closes surplus connections unread. Waiting
    // for the answer also sends whatever is left of a long message.
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline))) return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAnswer;
}

SingleInstance::Lock SingleInstance::TakeLock(QString* reason) {
    if (m_lockFd >= 0) return Lock::Taken;
    const QString path = LockPath();
    if (path.isEmpty()) {
        if (reason) *reason = "no private runtime folder";
        return Lock::Unavailable;
    }
    // Our own private folder holds the file; never follow a link there all the same.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
        return Lock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            if (reason) *reason = "another instance holds the lock";
            return Lock::HeldByOther;
        }
        if (reason) *reason = QString::fromLocal8Bit(std::strerror(error));
        return Lock::Unavailable;
    }
    m_lockFd = fd;
    return Lock::Taken;
}

SingleInstance::Start SingleInstance::Begin(const QStringList& parameters, int waitMs,
                                            QString* reason) {
    if (HandOver(parameters)) return Start::HandedOver;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        switch (TakeLock(reason)) {
        case Lock::Taken:
            return Start::First;
        case Lock::Unavailable:
            return Start::Unguarded;
        case Lock::HeldByOther:
            break;
        }
        // The holder may still be starting up, or have every connection taken by peers
        // that will time out; or it may have just ended, and then the lock comes free.
        if (deadline.hasExpired()) return Start::NotAnswering;
        QThread::msleep(100);
        if (HandOver(parameters, qBound(100, Remaining(deadline), 1000))) return Start::HandedOver;
    }
}

bool SingleInstance::Listen(QString* reason) {
    const QString path = ChannelPath();
    if (path.isEmpty()) {
        if (reason) *reason = "no private runtime folder";
        return false;
    }
    if (TakeLock(reason) != Lock::Taken) return false;
    if (m_server.listen(path)) return true;
    // We hold the lock, so a channel file here was left by an instance that died. It
    // lives in our private folder, so removing it is safe.
    QLocalServer::removeServer(path);
    if (m_server.listen(path)) return true;
    if (reason) *reason = m_server.errorString();
    return false;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_connections.size() >= kMaxConnections || !PeerIsOurUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.append(socket);
        socket->setProperty("buffer", QByteArray());
        // The whole message must arrive within the timeout, however the peer spreads it.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket] { Close(socket, {}); });
        timer->start(m_idleTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Close(socket, {}); });
        ReadFrom(socket);
    }
}

void SingleInstance::Close(QLocalSocket* socket, const QByteArray& answer) {
    if (!m_connections.removeOne(socket)) return; // closed already
    socket->disconnect(this);
    if (answer.isEmpty()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(answer);
    socket->flush();
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
}

void SingleInstance::ReadFrom(QLocalSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray();
    buffer.append(socket->readAll());
    if (buffer.size() > kHeaderBytes + kMaxMessageBytes) {
        Close(socket, {});
        return;
    }
    if (buffer.size() >= kHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 4);
        if (!buffer.startsWith(QByteArray(kMagic, 4)) || length > kMaxMessageBytes) {
            Close(socket, {});
            return;
        }
        if (buffer.size() >= kHeaderBytes + qsizetype(length)) {
            QStringList parameters;
            if (!Decode(buffer.left(kHeaderBytes + length), parameters)) {
                Close(socket, {});
                return;
            }
            // The answer leaves before anything is done with the files: whatever opening
            // them costs, or asks, the second start learns at once that they arrived.
            Close(socket, QByteArray(1, kAnswer));
            // A start that got no answer in time sends the same message again; once is
            // enough.
            const QByteArray message = buffer.left(kHeaderBytes + length);
            if (message == m_lastMessage && m_lastMessageAge.isValid() &&
                !m_lastMessageAge.hasExpired(kRepeatWindowMs))
                return;
            m_lastMessage = message;
            m_lastMessageAge.start();
            QMetaObject::invokeMethod(
                this,
                [this, parameters] { emit OtherInstance(int(parameters.size()), parameters); },
                Qt::QueuedConnection);
            return;
        }
    }
    socket->setProperty("buffer", buffer);
}

} // namespace vlmapp
