#pragma once
// A reader window in a private home: its own data folder, runtime folder and documents,
// with a scripted user who answers from a queue and records what the program said.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <deque>
#include <memory>

#include "RecordingDialogs.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/ini/IniFactory.h"
#include "core/settings/Configuration.h"
#include "app/shell/AppDialogs.h"
#include "app/shell/MainWindow.h"

namespace vlmtest {

class ScriptedAppDialogs : public vlmapp::AppDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        record.ShowWarning(title, message);
    }
    bool AskQuestion(const std::string& question) override { return record.AskQuestion(question); }
    void ShowStatus(const std::string& message) override { record.ShowStatus(message); }
    QString ChooseOpenFile(QWidget*, const QString&, const QString& folder, const QString&) override {
        chooserFolders << folder;
        if (files.empty()) return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }
    QStringList ChooseOpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString InputText(QWidget*, const QString&, const QString&, const QString&, bool& ok) override {
        ok = false;
        return {};
    }

    RecordingDialogs record;
    std::deque<QString> files;
    QStringList chooserFolders;

    bool Warned(const std::string& part) const {
        for (const auto& warning : record.warnings)
            if (warning.message.find(part) != std::string::npos) return true;
        return false;
    }
};

// A small book: sections named One, Two, Three with a few words each.
inline std::string BookText(const std::string& title, int sections = 3,
                            const std::string& extraLine = "") {
    static const char* kNames[] = {"One", "Two", "Three", "Four", "Five"};
    std::string text = "[Header]\r\nTitle=" + title + "\r\n\r\n[Properties]\r\nAuthor=Tess Oakes\r\n\r\n";
    text += "[Sections]\r\nCount=" + std::to_string(sections) + "\r\n";
    for (int i = 0; i < sections; ++i) text += std::to_string(i + 1) + "=" + kNames[i] + "\r\n";
    text += "\r\n";
    for (int i = 0; i < sections; ++i) {
        // Section i has i + 2 words of text after its heading.
        std::string words;
        for (int w = 0; w < i + 2; ++w) words += (w ? " word" : "word");
        text += std::string("[Section_") + kNames[i] + "]\r\nCount=" + (extraLine.empty() ? "2" : "3") +
                "\r\n1=[H1]" + kNames[i] + "[/H1]\r\n2=" + words + "\r\n" +
                (extraLine.empty() ? "" : "3=" + extraLine + "\r\n") + "\r\n";
    }
    return text;
}

class ReaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir.BecomeHome();
        folders = vlm::LocateDataFolders(dir.File("program"), dir.File("home/.local/share"));
        std::filesystem::create_directories(dir.File("books"));
    }
    void TearDown() override { CloseWindow(); }

    std::string Book(const std::string& name, const std::string& text) {
        const std::string path = dir.File("books/" + name);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".vlm")
            WriteFile(path, vlm::DeflateDocument(text).value());
        else
            WriteFile(path, text);
        return path;
    }

    // Creates and shows the window; waits until its start-up work is done.
    vlmapp::TfrmMain& StartWindow(const QStringList& parameters = {}) {
        window = std::make_unique<vlmapp::TfrmMain>(dialogs, folders, parameters);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->tmrDelayedOpen.isActive() &&
                                                  !window->State().FirstShow; }, 5000));
        QTest::qWait(800); // the delayed open runs once, 750 ms after the first show
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->tmrDelayedOpen.isActive(); }, 5000));
        return *window;
    }

    void CloseWindow() {
        if (!window) return;
        window->close();
        window.reset();
    }

    std::string LibraryValue(const std::string& section, const std::string& key) {
        auto ini = vlm::OpenIniFile(folders.libraryFile);
        return ini ? (*ini)->ReadString(section, key, "") : "";
    }
    std::string DocumentValue(const std::string& path, const std::string& section,
                              const std::string& key) {
        std::string text = ReadFile(path);
        if (path.size() > 4 && path.substr(path.size() - 4) == ".vlm")
            text = vlm::InflateDocument(text).value();
        vlm::IniFile ini;
        ini.LoadText(text);
        return ini.ReadString(section, key, "");
    }

    TempDir dir;
    vlm::DataFolders folders;
    ScriptedAppDialogs dialogs;
    std::unique_ptr<vlmapp::TfrmMain> window;
};

} // namespace vlmtest
