/*
 * Copies five cells of each row, lets a worker build the clouds and the tree from the copy, and
 * passes both to m_install on the window's thread. m_result names the run that still counts: Start
 * sets it, Cancel clears it, and Deliver ignores any other result, so the queued call and Finish
 * cannot both install one run.
 */
#include "app/library/IndexJob.h"

namespace vlmapp {

struct IndexJob::Result {
    vlm::CloudLists clouds;
    std::array<vlm::CloudNode, 5> tree;
};

IndexJob::IndexJob(Install install, QObject* parent)
    : QObject(parent), m_install(std::move(install)) {}

IndexJob::~IndexJob() {
    Cancel();
}

void IndexJob::Start(const vlm::LibraryState& library) {
    Cancel();
    auto cells = std::make_shared<vlm::CloudCells>();
    std::size_t bytes = 0;
    for (const auto& row : library.rows)
        bytes += row.Cell(vlm::colCategory).size() + row.Cell(vlm::colGenre).size() +
                 row.Cell(vlm::colAuthor).size() + row.Cell(vlm::colSubject).size() +
                 row.Cell(vlm::colTags).size();
    cells->Reserve(library.rows.size(), bytes);
    for (const auto& row : library.rows)
        cells->Add(row);
    auto result = std::make_shared<Result>();
    m_result = result;
    // The worker holds the copied cells, not the library, so rows may change meanwhile. A stop is
    // looked at only after both builds, so Cancel waits for them.
    m_worker = std::jthread([this, cells, result](std::stop_token stop) {
        result->clouds = vlm::BuildCloudLists(*cells);
        result->tree = vlm::BuildCloudNodes(result->clouds);
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            this, [this, result] { Deliver(result); }, Qt::QueuedConnection);
    });
}

void IndexJob::Cancel() {
    m_result.reset();
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void IndexJob::Finish() {
    if (!m_result) return;
    if (m_worker.joinable()) m_worker.join();
    Deliver(m_result);
}

void IndexJob::Deliver(std::shared_ptr<Result> result) {
    if (result != m_result) return; // dropped, or installed by Finish already
    m_result.reset();
    if (m_worker.joinable()) m_worker.join();
    m_install(std::move(result->clouds), std::move(result->tree));
}

} // namespace vlmapp
