#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that the window closes
// in order and its closing handler still saves.

#include <QObject>

class QSocketNotifier;

namespace vlmapp {

class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

signals:
    void Terminate();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vlmapp
