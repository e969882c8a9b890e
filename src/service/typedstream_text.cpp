// The stream is read as the archiver wrote it: groups of values, each led by
// its type string, objects as their class chain followed by their own groups
// up to an end mark, and classes, objects and strings met before referred to
// by number. The text is the first byte string inside an object whose class
// descends from NSString, however that class was named.
#include "service/typedstream_text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace service {
namespace {

// The fixed header every accepted blob starts with; Text compares it byte for byte and gives the
// empty string on any mismatch.
constexpr std::string_view kMagic = "\x04\x0bstreamtyped";
// Matched by exact name at any step of an object's superclass chain, so a subclass under another
// name still counts as a string.
constexpr std::string_view kStringClasses[] = {"NSString", "NSMutableString"};

// Tag bytes; every other byte is a one-byte integer.
constexpr unsigned char kInt16Tag = 0x81;
constexpr unsigned char kInt32Tag = 0x82;
constexpr unsigned char kRealTag = 0x83;
constexpr unsigned char kNewTag = 0x84;
constexpr unsigned char kNilTag = 0x85;
constexpr unsigned char kEndTag = 0x86;
// Bytes from kFirstTag to kLastTag are reserved for tags; ReadInt refuses any of them but the two
// integer tags, so no one-byte integer is read from a tag byte.
constexpr unsigned char kFirstTag = 0x80;
constexpr unsigned char kLastTag = 0x91;
// References count from this value: one byte reaches the first 238 entries.
constexpr std::int64_t kFirstReference = -110;

// Bounds the recursion through objects, classes, values, arrays and structures, and the hops
// IsStringClass takes up a superclass chain.
constexpr int kMaxDepth = 64;
constexpr size_t kNone = static_cast<size_t>(-1);

// kFound carries the text up through every nested call at once; kBad abandons the whole blob; kGo
// lets the caller read on.
enum class Step { kGo, kFound, kBad };

class Reader {
public:
    // The step budget grows with the blob: 100 bytes allow 100*4+1024 = 1424 steps, capping the
    // work of deep nesting. blob_ and every view taken from it point into the caller's bytes,
    // which must outlive the Reader.
    explicit Reader(std::string_view blob) : blob_(blob), steps_left_(blob.size() * 4 + 1024) {}

    std::string Text() {
        if (blob_.substr(0, kMagic.size()) != kMagic) return std::string();
        position_ = kMagic.size();
        // The version is read only to move past it; its value is not checked.
        std::int64_t system_version = 0;
        if (!ReadInt(&system_version)) return std::string();
        // Top-level groups are read in turn until one yields the text, one is malformed or the
        // blob ends; the last two give the empty string.
        while (position_ < blob_.size()) {
            const Step step = ReadGroup(0, false);
            if (step == Step::kFound) return std::move(text_);
            if (step == Step::kBad) break;
        }
        return std::string();
    }

private:
    // Classes and objects share one numbering in objects_, so a reference number can name either;
    // only is_class tells them apart.
    struct Entry {
        bool is_class = false;
        std::string_view name;  // classes only
        size_t superclass = kNone;
    };

    // Once the budget is spent it stays at zero, so every later call fails too.
    bool Spend() { return steps_left_ > 0 && --steps_left_ > 0; }
    bool AtEnd() const { return position_ >= blob_.size(); }
    unsigned char Peek() const { return static_cast<unsigned char>(blob_[position_]); }

    bool ReadLittleEndian(size_t width, std::int64_t* value) {
        if (blob_.size() - position_ < width) return false;
        std::uint64_t bits = 0;
        for (size_t i = 0; i < width; ++i) {
            bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(blob_[position_ + i])) << (8 * i);
        }
        position_ += width;
        // Sign-extend from the stored width.
        const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
        *value = static_cast<std::int64_t>((bits ^ sign) - sign);
        return true;
    }

    bool ReadInt(std::int64_t* value) {
        if (AtEnd()) return false;
        const unsigned char tag = Peek();
        ++position_;
        if (tag == kInt16Tag) return ReadLittleEndian(2, value);
        if (tag == kInt32Tag) return ReadLittleEndian(4, value);
        if (tag >= kFirstTag && tag <= kLastTag) return false;
        *value = static_cast<signed char>(tag);
        return true;
    }

    // Lengths are never negative: a two- or four-byte one is read unsigned,
    // as archivers that write 65535 in two bytes mean it.
    bool ReadLength(size_t* length) {
        if (AtEnd()) return false;
        const unsigned char tag = Peek();
        std::int64_t value = 0;
        if (tag == kInt16Tag || tag == kInt32Tag) {
            ++position_;
            const size_t width = tag == kInt16Tag ? 2 : 4;
            if (!ReadLittleEndian(width, &value)) return false;
            // Masking undoes the sign extension: bytes FF FF read as -1 and become 65535.
            value &= static_cast<std::int64_t>((std::uint64_t{1} << (8 * width)) - 1);
        } else if (!ReadInt(&value) || value < 0) {
            return false;
        }
        // Checking against the bytes left lets callers take substr and advance position_ by the
        // length with no further bounds check.
        if (static_cast<std::uint64_t>(value) > blob_.size() - position_) return false;
        *length = static_cast<size_t>(value);
        return true;
    }

    bool ReadReference(size_t count, size_t* index) {
        std::int64_t value = 0;
        if (!ReadInt(&value) || value < kFirstReference) return false;
        // A byte 0x92 reads -110 and names entry 0, 0x93 names entry 1; a number not yet in the
        // table is refused.
        const auto number = static_cast<std::uint64_t>(value - kFirstReference);
        if (number >= count) return false;
        *index = static_cast<size_t>(number);
        return true;
    }

    // A string kept once and referred to by number after: type strings and
    // class names. `nil` is set for the nil mark.
    bool ReadSharedString(std::string_view* text, bool* nil) {
        *nil = false;
        if (AtEnd()) return false;
        if (Peek() == kNilTag) {
            ++position_;
            *nil = true;
            return true;
        }
        if (Peek() == kNewTag) {
            ++position_;
            size_t length = 0;
            if (!ReadLength(&length)) return false;
            *text = blob_.substr(position_, length);
            position_ += length;
            // Type strings and class names share this one table of views, numbered in the order
            // they first appear.
            strings_.push_back(*text);
            return true;
        }
        size_t index = 0;
        if (!ReadReference(strings_.size(), &index)) return false;
        *text = strings_[index];
        return true;
    }

    // A class and its superclasses; `index` is kNone for nil.
    bool ReadClass(int depth, size_t* index) {
        *index = kNone;
        if (depth > kMaxDepth || AtEnd() || !Spend()) return false;
        if (Peek() == kNilTag) {
            ++position_;
            return true;
        }
        if (Peek() != kNewTag) {
            // A reference is accepted only when it names an entry recorded as a class.
            return ReadReference(objects_.size(), index) && objects_[*index].is_class;
        }
        ++position_;
        std::string_view name;
        bool nil = false;
        std::int64_t version = 0;
        if (!ReadSharedString(&name, &nil) || nil || !ReadInt(&version)) return false;
        *index = objects_.size();
        objects_.push_back({true, name, kNone});
        size_t superclass = kNone;
        if (!ReadClass(depth + 1, &superclass)) return false;
        objects_[*index].superclass = superclass;
        return true;
    }

    bool IsStringClass(size_t index) const {
        // The hop limit ends the walk even if a superclass reference leads back to a class already
        // on the chain.
        for (int hops = 0; index != kNone && hops <= kMaxDepth; ++hops) {
            for (std::string_view name : kStringClasses) {
                if (objects_[index].name == name) return true;
            }
            index = objects_[index].superclass;
        }
        return false;
    }

    Step ReadObject(int depth) {
        if (depth > kMaxDepth || AtEnd() || !Spend()) return Step::kBad;
        if (Peek() == kNilTag) {
            ++position_;
            return Step::kGo;
        }
        if (Peek() != kNewTag) {
            size_t index = 0;
            // An object met before is only named by number; it is not read again and yields no
            // text.
            return ReadReference(objects_.size(), &index) ? Step::kGo : Step::kBad;
        }
        ++position_;
        // The placeholder has is_class false, so a later reference to this number as a class is
        // refused.
        objects_.push_back({});  // numbered before its class
        size_t class_index = kNone;
        if (!ReadClass(depth + 1, &class_index) || class_index == kNone) return Step::kBad;
        // This holds for this object's own groups only; an object nested in them decides again
        // from its own class.
        const bool is_string = IsStringClass(class_index);
        while (!AtEnd() && Peek() != kEndTag) {
            const Step step = ReadGroup(depth + 1, is_string);
            if (step != Step::kGo) return step;
        }
        // Running out of bytes before the end tag makes the object malformed.
        if (AtEnd()) return Step::kBad;
        ++position_;
        return Step::kGo;
    }

    // One group: its type string, then a value of each type in it.
    Step ReadGroup(int depth, bool in_string) {
        std::string_view types;
        bool nil = false;
        // A nil or empty type string is malformed, as it would read no value.
        if (!ReadSharedString(&types, &nil) || nil || types.empty()) return Step::kBad;
        while (!types.empty()) {
            const Step step = ReadValue(&types, depth, in_string);
            if (step != Step::kGo) return step;
        }
        return Step::kGo;
    }

    // Reads the value of the first type in `types` and drops that type.
    Step ReadValue(std::string_view* types, int depth, bool in_string) {
        if (depth > kMaxDepth || types->empty() || !Spend()) return Step::kBad;
        const char type = types->front();
        types->remove_prefix(1);
        std::int64_t number = 0;
        switch (type) {
            case '@':
                return ReadObject(depth + 1);
            case '#': {
                size_t index = 0;
                return ReadClass(depth + 1, &index) ? Step::kGo : Step::kBad;
            }
            case '+': {
                size_t length = 0;
                if (!ReadLength(&length)) return Step::kBad;
                const std::string_view bytes = blob_.substr(position_, length);
                position_ += length;
                // Outside a string-class object the bytes are only skipped.
                if (!in_string) return Step::kGo;
                // text_ copies the bytes, so the returned text does not depend on the blob.
                text_.assign(bytes);
                return Step::kFound;
            }
            case '*':
            case '%':
            case ':': {
                std::string_view text;
                bool nil = false;
                // Read only to keep the position and the string table in step; a nil is accepted
                // and the text dropped.
                return ReadSharedString(&text, &nil) ? Step::kGo : Step::kBad;
            }
            case 'c': case 'C': case 's': case 'S': case 'i': case 'I':
            case 'l': case 'L': case 'q': case 'Q': case 'B':
                // Every integer type is read by ReadInt, whatever width it declares.
                return ReadInt(&number) ? Step::kGo : Step::kBad;
            case 'f':
            case 'd':
                return ReadReal(type == 'f' ? 4 : 8) ? Step::kGo : Step::kBad;
            case 'v':
                return Step::kGo;
            case '^':
                // A pointer is read as the value of the type after it, consumed from the same type
                // string.
                return ReadValue(types, depth + 1, in_string);
            case '[':
                return ReadArray(types, depth + 1, in_string);
            case '{':
                return ReadStruct(types, depth + 1, in_string);
            default:
                return Step::kBad;
        }
    }

    bool ReadReal(size_t width) {
        if (AtEnd()) return false;
        // A real without the real tag is stored as an integer; with it, its bytes are skipped,
        // never decoded.
        if (Peek() != kRealTag) {
            std::int64_t whole = 0;
            return ReadInt(&whole);
        }
        ++position_;
        if (blob_.size() - position_ < width) return false;
        position_ += width;
        return true;
    }

    // "[<count><type>]": chars as raw bytes, anything else value by value.
    Step ReadArray(std::string_view* types, int depth, bool in_string) {
        std::uint64_t count = 0;
        size_t digits = 0;
        while (digits < types->size() && (*types)[digits] >= '0' && (*types)[digits] <= '9') {
            count = count * 10 + static_cast<std::uint64_t>((*types)[digits] - '0');
            // Checking inside the loop stops count before it can overflow: no array holds more
            // elements than the blob has bytes.
            if (count > blob_.size()) return Step::kBad;  // more than the blob could hold
            ++digits;
        }
        types->remove_prefix(digits);
        const size_t close = MatchingClose(*types);
        // A close at 0 means nothing stands between the count and ']'.
        if (close == kNone || close == 0) return Step::kBad;
        const std::string_view element = types->substr(0, close);
        types->remove_prefix(close + 1);
        // For "[12c]" count is 12 and the element "c", so twelve raw bytes are skipped in one
        // step.
        if (element == "c" || element == "C") {
            if (count > blob_.size() - position_) return Step::kBad;
            position_ += static_cast<size_t>(count);
            return Step::kGo;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            // Each element starts again from the whole element type and must use up all of it.
            std::string_view element_types = element;
            const Step step = ReadValue(&element_types, depth, in_string);
            if (step != Step::kGo) return step;
            if (!element_types.empty()) return Step::kBad;  // more than one type between the brackets
        }
        return Step::kGo;
    }

    // Where the ']' that closes an array's type stands, past nested arrays
    // and structures; kNone when it is missing.
    static size_t MatchingClose(std::string_view types) {
        // Openers of either kind count up and closers count down: in "{x=ii}]" the '}' at 5 brings
        // nesting back to 0 and the ']' at 6 is returned.
        int nesting = 0;
        for (size_t i = 0; i < types.size(); ++i) {
            const char c = types[i];
            if (c == '[' || c == '{') ++nesting;
            if (c == '}') --nesting;
            if (c == ']') {
                if (nesting == 0) return i;
                --nesting;
            }
            if (nesting < 0) return kNone;
        }
        return kNone;
    }

    // "{name=<types>}".
    Step ReadStruct(std::string_view* types, int depth, bool in_string) {
        const size_t equals = types->find('=');
        const size_t close = types->find('}');
        // A name is dropped only when '=' comes before the first '}', so "{ii}" reads two integers
        // directly.
        if (equals != std::string_view::npos && equals < close) types->remove_prefix(equals + 1);
        while (!types->empty() && types->front() != '}') {
            const Step step = ReadValue(types, depth, in_string);
            if (step != Step::kGo) return step;
        }
        if (types->empty()) return Step::kBad;
        types->remove_prefix(1);
        return Step::kGo;
    }

    std::string_view blob_;
    size_t position_ = 0;
    size_t steps_left_;
    std::vector<std::string_view> strings_;
    std::vector<Entry> objects_;
    std::string text_;
};

}  // namespace

// A fresh Reader per call: no table or budget is shared between blobs.
std::string TypedstreamText(std::string_view blob) { return Reader(blob).Text(); }

}  // namespace service
