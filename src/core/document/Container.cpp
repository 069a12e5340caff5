/*
 * Packs and unpacks documents as single zlib streams and checks a packed one against its text.
 * InflateDocument vets the header, then grows its output up to a limit; DeflateDocument compresses
 * in one call into a buffer sized for the worst case; InflatesTo compares piece by piece in a
 * fixed buffer. Failures come back as a Result or as false, and each stream that was started is
 * ended before its outcome is judged.
 */
#include "core/document/Container.h"

#include "core/platform/FileIo.h"

#include <zlib.h>

#include <algorithm>

namespace vlm {

Result<std::string> InflateDocument(std::string_view compressed, std::size_t maxBytes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
    if (compressed.empty()) return Fail(ErrorCode::Damaged, "the file is empty");
    // The zlib test below would refuse gzip too; testing for it first gives the clearer message.
    if (compressed.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)
        return Fail(ErrorCode::NotZlib, "this is a gzip file, not a VLM document");
    if (compressed.size() < 2) return Fail(ErrorCode::Damaged, "the file is truncated");
    const unsigned cmf = bytes[0], flg = bytes[1];
    // The low four bits must be 8 (deflate) and the high four at most 7 (a 32 KB window), both
    // bytes read as one number must divide by 31, and no preset dictionary may be asked for. 0x78
    // 0xDA passes: 30938 is 31 times 998.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
        return Fail(ErrorCode::NotZlib, "this is not a VLM document (no zlib header)");

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Fail(ErrorCode::Damaged, "cannot start decompressing");
    std::string out;
    // The extra byte tells a text of exactly maxBytes, which still fits, from one that is too
    // large. 1000 compressed bytes start with 4096 of room, then 8192, 16384 and so on.
    out.resize(
        std::min<std::size_t>(std::max<std::size_t>(compressed.size() * 4, 4096), maxBytes + 1));
    stream.next_in = const_cast<Bytef*>(bytes);
    std::size_t inLeft = compressed.size();
    std::size_t produced = 0;
    int status = Z_OK;
    while (true) {
        if (produced == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        // zlib counts in uInt, which may be narrower than size_t, so input and output are handed
        // over in pieces of at most 1 GiB.
        const auto inChunk = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
        stream.avail_in = inChunk;
        const auto outChunk =
            static_cast<uInt>(std::min<std::size_t>(out.size() - produced, 1u << 30));
        // next_out is set anew each time because resize can move the buffer; next_in is advanced
        // by inflate itself.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = outChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        inLeft -= inChunk - stream.avail_in;
        produced += outChunk - stream.avail_out;
        if (status == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that no progress was possible. With a full buffer the loop goes
        // on and makes room; with room left and no input, the stream was cut short.
        if (status == Z_BUF_ERROR && stream.avail_out != 0 && inLeft == 0) break; // input ran out
        if (status != Z_OK && status != Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    // This comes before the status tests: a stream stopped at the limit has not reached its end
    // and would otherwise be called truncated.
    if (produced > maxBytes)
        return Fail(ErrorCode::TooLarge, "the document inflates to more than 1 GiB");
    if (status == Z_STREAM_END) {
        // The buffer grew by doubling; the book stays in memory while it is open.
        const bool slack = out.size() - produced > produced / 8;
        out.resize(produced);
        if (slack) out.shrink_to_fit();
        return out;
    }
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
        return Fail(ErrorCode::Damaged, "the document is damaged (bad compressed data)");
    return Fail(ErrorCode::Damaged, "the document is truncated");
}

// Exactly 1 MiB still gets level 1; one byte more is stored.
int FastLevelFor(std::size_t plainBytes) {
    return plainBytes <= kLargestFastCompressed ? kFastCompression : kStoredOnly;
}

// The top two bits of the second byte are tested: 0x01 gives 0 and so true, 0xDA gives 3 and so
// false. A stream too short to have that byte gives false.
bool WrittenFast(std::string_view compressed) {
    return compressed.size() >= 2 && (static_cast<unsigned char>(compressed[1]) >> 6) == 0;
}

Result<std::string> DeflateDocument(std::string_view plain, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Fail(ErrorCode::WriteFailed, "cannot start compressing");
    std::string out;
    // deflateBound needs the initialised stream, as the bound depends on its settings. With this
    // much room a single Z_FINISH call can complete the stream.
    out.resize(deflateBound(&stream, static_cast<uLong>(plain.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return Fail(ErrorCode::WriteFailed, "compressing failed");
    // Room was set aside for incompressible text; a book compresses to a third or so.
    const bool slack = out.size() - produced > produced / 8;
    // The slack is worked out before this line, since afterwards out.size() equals produced.
    out.resize(produced);
    if (slack) out.shrink_to_fit();
    return out;
}

bool InflatesTo(std::string_view compressed, std::string_view expected) {
    z_stream stream{};
    if (compressed.empty() || inflateInit(&stream) != Z_OK) return false;
    std::string buffer(std::size_t(256) * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    std::size_t inLeft = compressed.size();
    std::size_t matched = 0;
    bool same = true;
    int status = Z_OK;
    while (same) {
        const auto inChunk = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
        stream.avail_in = inChunk;
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        inLeft -= inChunk - stream.avail_in;
        const std::size_t produced = buffer.size() - stream.avail_out;
        // The length is tested first: it keeps matched within expected, so substr cannot throw and
        // the subtraction cannot wrap on the next pass.
        same = produced <= expected.size() - matched &&
               std::string_view(buffer.data(), produced) == expected.substr(matched, produced);
        matched += produced;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK && status != Z_BUF_ERROR) break;
        // Each pass starts with an empty output buffer, so lack of progress here means lack of
        // input.
        if (status == Z_BUF_ERROR && inLeft == 0) break; // the stream ends too soon
    }
    inflateEnd(&stream);
    // Matching bytes alone are not enough: the stream must have reached its end with its checksum
    // verified, all of expected must be used up, and no bytes may follow the stream.
    return same && status == Z_STREAM_END && matched == expected.size() && inLeft == 0 &&
           stream.avail_in == 0;
}

// "a\rb" becomes "a\r\nb\r\n": the last line gets an ending even if it had none. A text that
// already ends in a break gains no extra line, and an empty text stays empty.
std::string WithCrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const std::size_t n = text.size();
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && text[end] != '\n' && text[end] != '\r')
            ++end;
        out.append(text.substr(start, end - start));
        out.append("\r\n");
        if (end == n) break;
        // CR LF is stepped over as one break; taken singly, its two bytes would add an empty line.
        start = (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? end + 2 : end + 1;
    }
    return out;
}

// The default limit of InflateDocument applies, and an error from reading or inflating is passed
// on unchanged.
Result<std::string> ReadInflatedDocument(const std::string& path) {
    auto compressed = ReadWholeFile(path);
    if (!compressed) return std::unexpected(compressed.error());
    auto plain = InflateDocument(*compressed);
    if (!plain) return std::unexpected(plain.error());
    return plain;
}

} // namespace vlm
