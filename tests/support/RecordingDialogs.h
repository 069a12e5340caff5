#pragma once
// The scripted user, the one fake of the tests: records everything the program says and
// answers questions from a queue (No when the queue is empty).

#include <deque>
#include <string>
#include <vector>

#include "core/platform/UserDialogs.h"

namespace vlmtest {

class RecordingDialogs : public vlm::UserDialogs {
public:
    struct Warning {
        std::string title, message;
        bool operator==(const Warning&) const = default;
    };
    void ShowWarning(const std::string& title, const std::string& message) override {
        warnings.push_back({title, message});
    }
    bool AskQuestion(const std::string& question) override {
        questions.push_back(question);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowStatus(const std::string& message) override { statuses.push_back(message); }

    std::vector<Warning> warnings;
    std::vector<std::string> questions;
    std::vector<std::string> statuses;
    std::deque<bool> answers;
};

using ScriptedDialogs = RecordingDialogs;

} // namespace vlmtest
