#pragma once
// Importing books behind the window: one source at a time on a worker thread, each made
// into a document in a folder (BookImport.h). What the worker finished reaches the
// window's thread a few times a second, with how far it is; a stop is heard inside a
// book at the importer's next step, well within a second, and a book stopped halfway
// leaves nothing on disk.
//
// Threads: every call and every callback on the window's thread; only the imports run
// on the worker. Ownership: the job owns its worker; the destructor stops it and waits,
// and delivers nothing more.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/import/BookImport.h"

namespace vlmapp {

class ImportJob : public QObject {
    Q_OBJECT
public:
    struct Done {
        std::string source;
        vlm::Result<ImportedDocument> document;
    };
    using Deliver = std::function<void(std::vector<Done>&& batch)>;
    using Finished = std::function<void(bool stopped)>;

    explicit ImportJob(QObject* parent = nullptr);
    ~ImportJob() override;

    // Imports each of `sources` into `folder`, in order; `deliver` gets the outcomes in
    // batches and `finished` runs once after the last. False while a run is under way.
    bool Start(std::vector<std::string> sources, std::string folder, Deliver deliver,
               Finished finished);
    // Asks the run to stop: the book under way is left unwritten, the rest untouched.
    void Stop();
    bool IsRunning() const { return m_running; }

signals:
    // `done` of `total` sources finished; `part` (0 to 1000) of the one under way read;
    // `current` its file name.
    void ProgressChanged(int done, int total, int part, const QString& current);

private:
    struct Shared;
    void DeliverDone();

    bool m_running = false;
    int m_total = 0;
    Deliver m_deliver;
    Finished m_finished;
    QTimer m_poll;
    std::shared_ptr<Shared> m_shared;
    std::jthread m_worker; // last: joined before the rest goes
};

} // namespace vlmapp
