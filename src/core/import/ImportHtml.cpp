#include "core/import/ImportSupport.h"
namespace vlm::import {
Result<void> ReadHtmlBook(std::string_view, ImportContext&) {
    return Fail(ErrorCode::BadArgument, "HTML is not read yet");
}
Result<void> ReadEpub(std::string_view, ImportContext&) {
    return Fail(ErrorCode::BadArgument, "EPUB is not read yet");
}
Result<void> ReadFb2(std::string_view, ImportContext&) {
    return Fail(ErrorCode::BadArgument, "FB2 is not read yet");
}
Result<void> ReadFb2Zip(std::string_view, ImportContext&) {
    return Fail(ErrorCode::BadArgument, "FB2 is not read yet");
}
} // namespace vlm::import
