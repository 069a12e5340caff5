/*
 * Works out the file fact cells for library keys on a worker thread and passes them to the apply
 * callback slice by slice. Each Start raises a generation number that travels with its slices; a
 * slice arriving under an older number is dropped.
 */
#include "app/library/FileFactsJob.h"

#include <algorithm>

#include "core/library/LibraryLoad.h"

namespace vlmapp {

FileFactsJob::FileFactsJob(Apply apply, QObject* parent)
    : QObject(parent), m_apply(std::move(apply)) {}

void FileFactsJob::Start(std::vector<std::string> keys, const std::string& libraryFile,
                         vlm::PathMode mode) {
    const unsigned generation = ++m_generation;
    // With no keys no worker starts, but the number has already been raised, so slices still
    // queued from an earlier call are discarded.
    if (keys.empty()) return;
    // The paths are made on the worker, a slice at a time, rather than held for all rows.
    m_worker = std::jthread(
        [this, generation, keys = std::move(keys), libraryFile, mode](std::stop_token stop) {
            constexpr std::size_t kSlice = 2000;
            const vlm::KeyResolver resolver(libraryFile, mode);
            for (std::size_t start = 0; start < keys.size() && !stop.stop_requested();
                 start += kSlice) {
                // 4500 keys make slices of 2000, 2000 and 500. A stop request is seen only between
                // slices.
                const std::size_t end = std::min(keys.size(), start + kSlice);
                std::vector<std::string> sliceKeys(keys.begin() + std::ptrdiff_t(start),
                                                   keys.begin() + std::ptrdiff_t(end));
                std::vector<std::string> slice;
                slice.reserve(sliceKeys.size());
                for (const std::string& key : sliceKeys)
                    slice.push_back(resolver.Expand(key));
                auto cells = vlm::FileFactCells(slice);
                // Queued to this object's thread, so m_apply and the generation check run there
                // and not on the worker.
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, sliceKeys = std::move(sliceKeys), cells = std::move(cells)] {
                        // Another library was loaded meanwhile: these rows are gone.
                        if (generation == m_generation) m_apply(sliceKeys, cells);
                    },
                    Qt::QueuedConnection);
            }
        });
}

} // namespace vlmapp
