#pragma once
// A zip archive in memory, read with libzip's consistency checks (entries that overlap
// or disagree with the central directory are refused: that stops the bomb that hands
// out gigabytes from a few kilobytes) and with caps on what is actually inflated, per
// entry, in all, and per compressed byte, whatever sizes the archive declares. Not for
// use outside core/import.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/Importer.h"
#include "core/platform/Error.h"

struct zip;

namespace vlm::import {

class ZipArchive {
public:
    // `bytes` must outlive the archive.
    static Result<ZipArchive> Open(std::string_view bytes, const ImportOptions& options);
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&&) = delete;
    ~ZipArchive();

    bool Has(const std::string& name) const;
    // The entry's content. An entry past a cap is an error naming it.
    Result<std::string> Read(const std::string& name);
    // The same, with a lower cap of its own (a picture).
    Result<std::string> Read(const std::string& name, std::size_t cap);
    std::vector<std::string> Names() const;

private:
    ZipArchive(zip* archive, const ImportOptions& options) : m_zip(archive), m_options(&options) {}
    zip* m_zip = nullptr;
    const ImportOptions* m_options;
    std::size_t m_totalRead = 0;
};

} // namespace vlm::import
