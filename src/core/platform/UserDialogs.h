#pragma once
// Everything the program says to the user, or asks of them, goes through this one
// interface. The window implements it with real dialogs; the command-line tool prints;
// tests script the answers. Core code never shows anything itself.

#include <string>

namespace vlm {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A modal warning box with a title and a message.
    virtual void ShowWarning(const std::string& title, const std::string& message) = 0;
    // A modal Yes/No question; true means Yes.
    virtual bool AskQuestion(const std::string& question) = 0;
    // A transient line in the status bar.
    virtual void ShowStatus(const std::string& message) = 0;
    // The progress bar of long library work: shown with a position in 0..maximum, or
    // hidden (and reset) when `visible` is false. The default does nothing.
    virtual void SetProgress(int /*position*/, int /*maximum*/, bool /*visible*/) {}
};

// Says nothing and answers No; for callers that have nobody to ask.
class SilentDialogs : public UserDialogs {
public:
    void ShowWarning(const std::string&, const std::string&) override {}
    bool AskQuestion(const std::string&) override { return false; }
    void ShowStatus(const std::string&) override {}
};

} // namespace vlm
