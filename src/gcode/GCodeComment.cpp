/*
 * Stores each distinct comment text once in a process-wide table and hands out its index, which is
 * all a comment object keeps. Equal texts get equal numbers, so comparing numbers compares texts.
 * Entries are never removed or changed, so a number stays good for as long as the table lives.
 */
#include "gcode/GCodeComment.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

// Every distinct comment text given so far; entry 0 is the empty one.
class CommentTexts {
public:
    uint32_t NumberOf(const std::string& text) {
        if (text.empty()) return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = numbers_.find(text);
        if (found != numbers_.end()) return found->second;
        texts_.push_back(text);
        // Entry 0 is taken from the start, so the first text gets 1 and the second 2.
        uint32_t number = static_cast<uint32_t>(texts_.size() - 1);
        numbers_.emplace(text, number);
        return number;
    }

    const std::string& TextOf(uint32_t number) {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_[number];  // a deque's entries stay where they are
    }

private:
    std::mutex mutex_;
    std::deque<std::string> texts_{std::string()};
    std::unordered_map<std::string, uint32_t> numbers_;
};

CommentTexts& Texts() {
    static CommentTexts texts;
    return texts;
}

}  // namespace

GCodeComment::GCodeComment(const std::string& text) : number_(Texts().NumberOf(text)) {}

const std::string& GCodeComment::Text() const {
    // An empty comment is answered without taking the table's lock.
    static const std::string none;
    return number_ == 0 ? none : Texts().TextOf(number_);
}
