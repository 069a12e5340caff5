// The write-back sequence of vlmtool and the library's refresh: a change reaches the
// document whole or not at all, the document's change lock is held throughout, and no
// working copy is left behind, whatever happened.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>

#include "DocumentFixture.h"
#include "ScriptedDialogs.h"
#include "core/document/DocumentAccess.h"
#include "core/platform/FileLock.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using namespace std::chrono_literals;
using vlmtest::ReadFile;
using vlmtest::WriteFile;

namespace {
const char* kBook =
    "[Header]\nTitle=Saga\n[Sections]\nCount=1\n1=One\n[Section_One]\nCount=1\n1=a\n";

class WorkingCopyEditorTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { path = dir.File(std::string("book") + GetParam()); }
    // Whether another thread finds the document's change lock taken.
    bool LockedElsewhere() {
        return std::async(std::launch::async,
                          [&] {
                              auto lock = LockFileForChange(path, 20ms);
                              return !lock && lock.error().code == ErrorCode::Busy;
                          })
            .get();
    }
    std::vector<std::string> Leftovers() { return vlmtest::Leftovers(*PrivateRuntimeFolder()); }

    vlmtest::TempDir dir;
    vlmtest::ScriptedDialogs dialogs;
    // The private folders must point into `dir` before the working-copy folder is taken.
    DocumentFiles files = (dir.BecomeHome(), vlmtest::MakeFiles(dialogs));
    std::string path;
};
} // namespace

TEST_P(WorkingCopyEditorTest, AChangeIsWrittenBackUnderTheLockAndNoCopyStays) {
    vlmtest::WriteDocument(path, kBook);
    auto editor = WorkingCopyEditor::Open(files, path);
    ASSERT_TRUE(editor) << editor.error().message;
    EXPECT_EQ((*editor)->Ini().ReadString("Header", "Title", ""), "Saga");
    (*editor)->Ini().WriteString("Header", "Title", "Saga II");
    EXPECT_TRUE(LockedElsewhere()) << "held from reading the document to replacing it";
    auto written = (*editor)->WriteBack();
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, path);
    EXPECT_NE(vlmtest::DocumentText(path).find("Title=Saga II\r\n"), std::string::npos);
    editor->reset();
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_P(WorkingCopyEditorTest, AChangeGivenUpOrRefusedLeavesTheDocumentAsItWas) {
    vlmtest::WriteDocument(path, kBook);
    const std::string before = ReadFile(path);
    {
        auto editor = WorkingCopyEditor::Open(files, path);
        ASSERT_TRUE(editor) << editor.error().message;
    } // given up: the copy goes, and the document is not rewritten
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(ReadFile(path), before);

    // A document that cannot be replaced: the error, the document as it was, no copy.
    chmod(path.c_str(), 0444);
    auto editor = WorkingCopyEditor::Open(files, path);
    ASSERT_TRUE(editor) << editor.error().message;
    (*editor)->Ini().WriteString("Header", "Title", "Refused");
    auto written = (*editor)->WriteBack();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::ReadOnly);
    editor->reset();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, WorkingCopyEditorTest, ::testing::Values(".vlm", ".stxt"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(WorkingCopyEditor, WhatIsNoDocumentIsRefusedAndNothingIsWritten) {
    vlmtest::TempDir dir;
    dir.BecomeHome();
    vlmtest::ScriptedDialogs dialogs;
    const DocumentFiles files = vlmtest::MakeFiles(dialogs);
    const std::string damaged = dir.File("Broken.vlm"), text = dir.File("notes.txt");
    WriteFile(damaged, "this is not compressed");
    WriteFile(text, "[Header]\r\nTitle=Notes\r\n");
    struct Case {
        std::string path;
        ErrorCode code;
    } cases[] = {
        {dir.File("gone.vlm"), ErrorCode::NotFound}, // never made again from its copy
        {dir.File("gone.stxt"), ErrorCode::NotFound},
        {damaged, ErrorCode::NotZlib},
        {text, ErrorCode::BadArgument},
        {dir.Path(), ErrorCode::NotAFile},
    };
    for (const auto& c : cases) {
        auto editor = WorkingCopyEditor::Open(files, c.path);
        ASSERT_FALSE(editor) << c.path;
        EXPECT_EQ(editor.error().code, c.code) << c.path << ": " << editor.error().message;
    }
    EXPECT_FALSE(FileExists(dir.File("gone.vlm")));
    EXPECT_FALSE(FileExists(dir.File("gone.stxt")));
    EXPECT_EQ(ReadFile(damaged), "this is not compressed");
    EXPECT_TRUE(vlmtest::Leftovers(*PrivateRuntimeFolder()).empty());
    EXPECT_TRUE(dialogs.warnings.empty());
}
