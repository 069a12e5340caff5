#pragma once
// The scripted user of the core tests: records every warning, question and status text
// and answers questions from a queue (No once the queue is empty).

#include <deque>
#include <string>
#include <vector>

#include "platform/UserDialogs.h"

namespace vlmtest {

class ScriptedDialogs : public vlm::UserDialogs {
public:
    struct Warning {
        std::string title;
        std::string message;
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
    void ProcessMessages() override { ++processed; }

    std::deque<bool> answers;
    std::vector<Warning> warnings;
    std::vector<std::string> questions;
    std::vector<std::string> statuses;
    int processed = 0;
};

} // namespace vlmtest
