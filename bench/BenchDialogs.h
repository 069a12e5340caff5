#pragma once
// The user of the window benchmarks and the private home they run in: says no to every question
// unless told otherwise, chooses the files it is given, and prints warnings so a failing run is
// seen.

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "app/common/AppDialogs.h"

namespace vlmbench {

// Makes the window's folders private to this run: HOME, the data folder and the runtime
// folder all under `root`, so the reader's real files are never touched.
inline void UsePrivateHome(const std::string& root) {
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
}

// A new private home under /tmp for this run; empty when none can be made.
inline std::string NewPrivateHome() {
    char home[] = "/tmp/vlmbench-XXXXXX";
    if (!mkdtemp(home)) return {};
    UsePrivateHome(home);
    return home;
}

class QuietDialogs : public vlmapp::AppDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        std::fprintf(stderr, "warning: %s: %.300s\n", title.c_str(), message.c_str());
    }
    bool AskQuestion(const std::string& question) override { return answer && answer(question); }
    void ShowStatus(const std::string&) override {}
    QString ChooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QStringList ChooseOpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return std::exchange(chosen, {});
    }
    QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&,
                           const QString&) override {
        return {};
    }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString InputText(QWidget*, const QString&, const QString&, const QString&, bool& ok) override {
        ok = false;
        return {};
    }

    QString InputNote(QWidget*, const QString&, const QString&, bool& ok) override {
        ok = false;
        return {};
    }

    std::function<bool(const std::string&)> answer; // none: every answer is No
    QStringList chosen;                             // the next files chosen
};

} // namespace vlmbench
