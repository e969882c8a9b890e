// Bounds on the text that the notes kind holds. A note's body is kilobytes;
// a hostile store can make each of its gzipped bodies inflate to tens of
// megabytes, and the dump, the grid and the exported page would each hold
// all of them. Each body is cut at a bound, and so is what all of them add
// up to; a cut body ends with a mark that says so.
#ifndef QUILLORY_SERVICE_NOTE_BODY_LIMIT_H
#define QUILLORY_SERVICE_NOTE_BODY_LIMIT_H

#include <cstddef>
#include <string>

namespace service {

// Ends a body that was cut short, on a line of its own.
extern const char kTruncatedNoteMark[];

// A book's worth of text: no note a person writes comes near it.
constexpr std::size_t kMostNoteBodyBytes = 2u << 20;
// What the bodies of one backup's notes may hold together.
constexpr std::size_t kMostNotesBytes = 32u << 20;

// What is left of the bounds while the notes of one backup are read.
class NoteBodyBudget {
public:
    explicit NoteBodyBudget(std::size_t most_total = kMostNotesBytes, std::size_t most_each = kMostNoteBodyBytes)
        : left_(most_total), most_each_(most_each) {}

    // `body`, or as much of it as the bounds allow followed by the mark; the
    // cut never splits a UTF-8 character.
    std::string Take(std::string body);

private:
    std::size_t left_;
    std::size_t most_each_;
};

}  // namespace service

#endif
