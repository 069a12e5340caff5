#pragma once
// One reader per user: the first start takes the user's instance lock and listens on a
// local socket in the user's private runtime folder; a later start connects, hands over
// its parameters and ends.
//
// Message: the bytes "VLM1", a 32-bit big-endian length, then a QDataStream of the
// parameter list; the running instance answers one byte, "K", once it has taken a whole
// valid message, before it does anything with the parameters. It accepts connections
// only from its own user (checked on the socket's peer credentials), caps the message
// size and the number and length of parameters,
// reads without blocking the window, keeps at most kMaxConnections connections open
// (further ones are closed at once) and drops a connection that has not sent a whole
// message within the idle timeout, so stuck or hostile peers cannot use up its
// descriptors.
//
// The instance lock is an flock() on "tuniqueinstance_<identifier>.lock" next to the
// channel, held for the object's life. Only the holder listens and only the holder may
// remove a channel file left by an instance that died. A start that finds the lock held
// but cannot hand over does not run a second reader beside the first.
//
// Everything here runs on the window's thread, except HandOver, which blocks and may run
// on any thread.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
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
    static constexpr int kMaxConnections = 16;
    static constexpr int kIdleTimeoutMs = 2000;
    // How long a start keeps trying to hand over to an instance that holds the lock but
    // does not answer yet: longer than the idle timeout, so that slots taken by stuck
    // peers have come free meanwhile.
    static constexpr int kAnswerWaitMs = 5000;
    // The same message again within this time is answered but not delivered again: it is
    // a start trying once more after it waited in vain for the answer.
    static constexpr int kRepeatWindowMs = 10000;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The channel's full path: "tuniqueinstance_" + identifier in the private runtime
    // folder; empty when that folder cannot be made safe.
    static QString ChannelPath();
    // The instance lock's path beside the channel; empty without the private folder.
    static QString LockPath();

    // Hands `parameters` to a running instance; true when one took them (it answered).
    // Blocks up to `timeoutMs` in all.
    static bool HandOver(const QStringList& parameters, int timeoutMs = 2000);

    enum class Lock {
        Taken,       // this object holds the instance lock now (or held it already)
        HeldByOther, // another open of the lock file, in any process, holds it
        Unavailable, // no private runtime folder or no lock file: run without the channel
    };
    // Tries once, without waiting, to take the instance lock.
    Lock TakeLock(QString* reason = nullptr);
    bool HoldsLock() const { return m_lockFd >= 0; }

    enum class Start {
        HandedOver,   // a running instance took the parameters: this start ends
        First,        // this object holds the lock: listen and run the reader
        Unguarded,    // no private runtime folder: run the reader without a channel
        NotAnswering, // another instance holds the lock but did not take the parameters
    };
    // What a start does: hand `parameters` over, or else take the lock; while another
    // instance holds the lock, keeps trying both for up to `waitMs`.
    Start Begin(const QStringList& parameters, int waitMs = kAnswerWaitMs,
                QString* reason = nullptr);

    // Starts listening, taking the lock first if this object does not hold it yet; false
    // (with a reason) when the lock is held elsewhere or the channel cannot be opened, in
    // which case the program runs on without the hand-over.
    bool Listen(QString* reason = nullptr);

    // For connections accepted from now on.
    void SetIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }
    // Connections open now, those just closed excepted.
    int ConnectionCount() const { return int(m_connections.size()); }

    static QByteArray Encode(const QStringList& parameters);
    // Parses one whole message; false for anything malformed or over the caps.
    static bool Decode(const QByteArray& message, QStringList& parameters);

signals:
    // Parameters handed over, delivered from the event loop after the answer was sent.
    void OtherInstance(int count, const QStringList& parameters);

private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);
    // Forgets a connection and closes it, sending `answer` first when there is one.
    void Close(QLocalSocket* socket, const QByteArray& answer);

    QLocalServer m_server;
    QList<QLocalSocket*> m_connections;
    int m_idleTimeoutMs = kIdleTimeoutMs;
    int m_lockFd = -1;
    QByteArray m_lastMessage;
    QElapsedTimer m_lastMessageAge;
};

} // namespace vlmapp
