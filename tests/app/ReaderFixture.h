#pragma once
// A reader window in a private home: its own data folder, runtime folder and documents,
// with a scripted user who answers from a queue and records what the program said.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "QtWaits.h"
#include "RecordingDialogs.h"
#include "TempDir.h"
#include "app/common/AppDialogs.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/PageView.h"
#include "core/document/Container.h"
#include "core/ini/IniFactory.h"
#include "core/settings/Configuration.h"

namespace vlmtest {

class ScriptedAppDialogs : public vlmapp::AppDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        record.ShowWarning(title, message);
    }
    bool AskQuestion(const std::string& question) override {
        if (duringQuestion) std::exchange(duringQuestion, nullptr)();
        return record.AskQuestion(question);
    }
    void ShowStatus(const std::string& message) override { record.ShowStatus(message); }
    QString ChooseOpenFile(QWidget*, const QString&, const QString& folder,
                           const QString&) override {
        chooserFolders << folder;
        if (files.empty()) return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }
    QStringList ChooseOpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return std::exchange(chosenFiles, {});
    }
    QString ChooseSaveFile(QWidget*, const QString&, const QString& folder, const QString&,
                           const QString&) override {
        return ChooseOpenFile(nullptr, {}, folder, {});
    }
    QString ChooseFolder(QWidget*, const QString&, const QString& folder) override {
        return ChooseOpenFile(nullptr, {}, folder, {});
    }
    QString InputText(QWidget*, const QString& title, const QString& label, const QString&,
                      bool& ok) override {
        inputPrompts << title + ": " + label;
        ok = !inputs.empty(); // nothing scripted: the user cancels
        if (!ok) return {};
        const QString answer = inputs.front();
        inputs.pop_front();
        return answer;
    }

    QString InputNote(QWidget*, const QString& title, const QString& value, bool& ok) override {
        return InputText(nullptr, title, "Note: " + value, value, ok);
    }

    RecordingDialogs record;
    // Runs (once) while the next question is on screen: what the user or another
    // program does while the reader waits for an answer.
    std::function<void()> duringQuestion;
    std::deque<QString> files; // the next chosen files, folders and files to save
    QStringList chosenFiles;   // the next multiple choice
    QStringList chooserFolders;
    std::deque<QString> inputs; // the next answers to text input
    QStringList inputPrompts;   // "title: label" of each text input asked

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
    std::string text =
        "[Header]\r\nTitle=" + title + "\r\n\r\n[Properties]\r\nAuthor=Tess Oakes\r\n\r\n";
    text += "[Sections]\r\nCount=" + std::to_string(sections) + "\r\n";
    for (int i = 0; i < sections; ++i)
        text += std::to_string(i + 1) + "=" + kNames[i] + "\r\n";
    text += "\r\n";
    for (int i = 0; i < sections; ++i) {
        // Section i has i + 2 words of text after its heading.
        std::string words;
        for (int w = 0; w < i + 2; ++w)
            words += (w ? " word" : "word");
        text += std::string("[Section_") + kNames[i] +
                "]\r\nCount=" + (extraLine.empty() ? "2" : "3") + "\r\n1=[H1]" + kNames[i] +
                "[/H1]\r\n2=" + words + "\r\n" +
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
    // Unless `firstStart` is set, a configuration file (empty when the test wrote none)
    // is in place, so the window starts with the shipped sizes the tests were written at,
    // not with sizes picked for the screen of a first start.
    vlmapp::MainWindow& StartWindow(const QStringList& parameters = {}) {
        if (!firstStart && !std::filesystem::exists(folders.configFile)) {
            std::filesystem::create_directories(folders.dataFolder);
            WriteFile(folders.configFile, "");
        }
        window = std::make_unique<vlmapp::MainWindow>(dialogs, folders, parameters);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsStarted(); }, 10000));
        return *window;
    }

    // Opens a book as the reader does (read behind the window) and waits until it is
    // shown, or until the reader gave up on it.
    void OpenBook(const std::string& path) {
        window->LoadDocument(QString::fromStdString(path));
        WaitUntilOpened();
    }
    // After a command that opens a book (a menu, a hand-over): until it is shown, or the
    // reader gave up on it.
    void WaitUntilOpened() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 10000));
    }

    void CloseWindow() {
        if (!window) return;
        window->close();
        window.reset();
    }

    // The window's parts, found by their object names as a style sheet would.
    template <class T = QWidget> T* Find(const char* name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    QString Text(const char* label) { return Find<QLabel>(label)->text(); }
    QString PageText() { return Find<QTextBrowser>("htmPreview")->toPlainText(); }
    int ScrollPosition() { return Find<vlmapp::PageView>("htmPreview")->ScrollPosition(); }
    void ClickLink(const QString& target) {
        emit Find<vlmapp::PageView>("htmPreview")->LinkClicked(target);
    }
    // A click on a row of the table of contents ("lvTOC") or the bookmark list ("lvFav").
    void ClickRow(const char* list, int row) {
        auto* view = Find<QListWidget>(list);
        view->setCurrentRow(row);
        emit view->itemClicked(view->item(row));
    }

    std::string LibraryValue(const std::string& section, const std::string& key) {
        if (window) window->FlushSaves(); // what the reader changed reaches the disk
        auto ini = vlm::OpenIniFile(folders.libraryFile);
        return ini ? (*ini)->ReadString(section, key, "") : "";
    }
    // A value of the configuration file as it is on disk once the window's saves are done.
    std::string ConfigValue(const std::string& section, const std::string& key) {
        if (window) window->FlushSaves(); // what the reader changed reaches the disk
        auto ini = vlm::ReadIniFile(folders.configFile);
        return ini ? (*ini)->ReadString(section, key, "") : "";
    }
    std::string DocumentValue(const std::string& path, const std::string& section,
                              const std::string& key) {
        if (window) window->FlushSaves(); // what the reader changed reaches the disk
        std::string text = ReadFile(path);
        if (path.size() > 4 && path.substr(path.size() - 4) == ".vlm")
            text = vlm::InflateDocument(text).value();
        vlm::IniFile ini;
        ini.LoadText(text);
        return ini.ReadString(section, key, "");
    }

    TempDir dir;
    bool firstStart = false; // StartWindow leaves a missing configuration missing
    vlm::DataFolders folders;
    ScriptedAppDialogs dialogs;
    std::unique_ptr<vlmapp::MainWindow> window;
};

} // namespace vlmtest
