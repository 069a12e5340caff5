/*
 * Turns zip bytes held in memory into a read-only handle and inflates single entries into strings,
 * counting the bytes that really come out. Open builds the handle and gives it to the private
 * constructor; Has and Read look entries up through it by exact name, and the destructor releases
 * it. The Read calls share m_totalRead, so the cap on the whole archive builds up over the
 * object's life. The options are held by pointer and must outlive the archive, like the bytes.
 */
#include "core/import/ZipArchive.h"

#include <zip.h>

namespace vlm::import {

Result<ZipArchive> ZipArchive::Open(std::string_view bytes, const ImportOptions& options) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Fail(ErrorCode::ReadFailed, "the archive could not be read");
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // The reason is copied first because zip_error_fini frees its text. A failed open leaves
        // the source with the caller, so it is freed here; after a successful open the archive
        // owns it.
        const std::string reason = zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return Fail(ErrorCode::Damaged, "not a usable zip archive (" + reason + ")");
    }
    zip_error_fini(&error);
    return ZipArchive(archive, options);
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : m_zip(other.m_zip), m_options(other.m_options), m_totalRead(other.m_totalRead) {
    // Without this both destructors would discard the same archive.
    other.m_zip = nullptr;
}

ZipArchive::~ZipArchive() {
    if (m_zip) zip_discard(m_zip);
}

bool ZipArchive::Has(const std::string& name) const {
    return zip_name_locate(m_zip, name.c_str(), 0) >= 0;
}

std::vector<std::string> ZipArchive::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count && i < 100000; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0)) names.emplace_back(name);
    return names;
}

Result<std::string> ZipArchive::Read(const std::string& name) {
    return Read(name, m_options->maxEntryBytes);
}

Result<std::string> ZipArchive::Read(const std::string& name, std::size_t cap) {
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0) return Fail(ErrorCode::NotFound, name + " is missing from the archive");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        return Fail(ErrorCode::Damaged, name + " cannot be read from the archive");
    // An unknown compressed size counts as 0, which gives the tightest ratio cap. With a
    // maxCompressionRatio of 100, 1,000 compressed bytes allow 1,001 * 100 + 4,096 = 104,196
    // bytes; the fixed part leaves room for tiny entries.
    const std::size_t compressed =
        (stat.valid & ZIP_STAT_COMP_SIZE) ? std::size_t(stat.comp_size) : 0;
    // Deflate gives at most about 1,032 bytes per byte; anything inflating much more than
    // an honest book's text or picture does is a bomb.
    const std::size_t ratioCap = (compressed + 1) * m_options->maxCompressionRatio + 4096;
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) return Fail(ErrorCode::Damaged, name + " cannot be read from the archive");
    std::string content;
    char buffer[65536];
    Result<std::string> result;
    while (true) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            result = Fail(ErrorCode::Damaged, name + " in the archive is damaged");
            break;
        }
        if (got == 0) {
            result = std::move(content);
            break;
        }
        content.append(buffer, std::size_t(got));
        // Repeated and refused reads count too, and nothing is taken off again. The caps are
        // checked after the append, so content can pass one by up to a buffer of 65,536 bytes
        // before the read stops; exactly the cap is still accepted.
        m_totalRead += std::size_t(got);
        if (content.size() > cap) {
            result = Fail(ErrorCode::TooLarge, name + " in the archive is larger than " +
                                                   std::to_string(cap >> 20) + " MB");
            break;
        }
        if (content.size() > ratioCap) {
            result = Fail(ErrorCode::TooLarge,
                          name + " in the archive inflates too far for its size (a zip bomb?)");
            break;
        }
        if (m_totalRead > m_options->maxTotalBytes) {
            result = Fail(ErrorCode::TooLarge, "the archive holds more than " +
                                                   std::to_string(m_options->maxTotalBytes >> 20) +
                                                   " MB");
            break;
        }
    }
    zip_fclose(file);
    return result;
}

} // namespace vlm::import
