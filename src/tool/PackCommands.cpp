// vlmtool pack / unpack: between plain INI text and the compressed document form.

#include <iostream>

#include "ToolSupport.h"
#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"

namespace vlmtool {

namespace {
// Both directions share this path: read the whole input, convert it in memory, and write only at
// the end, so a failed read or conversion leaves an existing output as it was. The return value is
// the exit status.
int Convert(const Args& args, const char* command, const std::string& defaultExt, bool pack) {
    if (args.empty() || args.size() > 2)
        return FailUsage(std::string(command) + " takes INPUT and an optional OUTPUT");
    const std::string& input = args[0];
    const std::string output = args.size() == 2 ? args[1] : vlm::ChangeFileExt(input, defaultExt);
    // `pack book.vlm` derives book.vlm again as its output and stops here, before any file is
    // read.
    if (output == input) return FailInput(input, "the output would overwrite the input");
    auto content = vlm::ReadWholeFile(input);
    if (!content) return FailInput(input, content.error().message);
    std::string result;
    if (pack) {
        // Line ends become CR LF before compressing; the other branch does it after inflating.
        auto packed = vlm::DeflateDocument(vlm::WithCrLfLines(*content));
        if (!packed) return FailInput(input, packed.error().message);
        result = std::move(*packed);
    } else {
        auto plain = vlm::InflateDocument(*content);
        if (!plain) return FailInput(input, plain.error().message);
        result = vlm::WithCrLfLines(*plain);
    }
    // A failure here names the output, since the input was already read.
    if (auto written = vlm::WriteFileAtomically(output, result); !written)
        return FailInput(output, written.error().message);
    return kExitOk;
}
} // namespace

int RunPack(const Args& args) {
    return Convert(args, "pack", ".vlm", true);
}
int RunUnpack(const Args& args) {
    return Convert(args, "unpack", ".stxt", false);
}

} // namespace vlmtool
