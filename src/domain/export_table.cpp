#include "domain/export_table.h"

#include <rapidjson/writer.h>

namespace {

// RapidJSON output stream that appends to a string and escapes the
// characters that mean something to the HTML parser around the script.
// Outside strings the writer only emits brackets, commas and quotes, so
// every character seen here that needs escaping is inside a string.
class ScriptSafeStream {
public:
    using Ch = char;

    explicit ScriptSafeStream(std::string& out) : out_(out) {}

    void Put(char c) {
        switch (c) {
            case '<': out_ += "\\u003c"; return;
            case '>': out_ += "\\u003e"; return;
            case '&': out_ += "\\u0026"; return;
            default: break;
        }
        // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in older script
        // engines; the writer leaves them raw, so catch their last byte.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte == 0xA8 || byte == 0xA9) && EndsWithLineSeparatorLead()) {
            out_.resize(out_.size() - 2);
            out_ += byte == 0xA8 ? "\\u2028" : "\\u2029";
            return;
        }
        out_ += c;
    }
    void Flush() {}

private:
    bool EndsWithLineSeparatorLead() const {
        const size_t size = out_.size();
        return size >= 2 && static_cast<unsigned char>(out_[size - 2]) == 0xE2 &&
               static_cast<unsigned char>(out_[size - 1]) == 0x80;
    }

    std::string& out_;
};

}  // namespace

std::string DeletedFilterToJson(size_t column, const std::string& label) {
    std::string json;
    ScriptSafeStream stream(json);
    rapidjson::Writer<ScriptSafeStream> writer(stream);
    writer.StartObject();
    writer.Key("column");
    writer.Uint64(column);
    writer.Key("label");
    writer.String(label.data(), static_cast<rapidjson::SizeType>(label.size()));
    writer.EndObject();
    return json;
}

std::string ExportTableToJson(const ExportTable& table) {
    std::string json;
    size_t estimate = 2;
    for (const ExportRow& row : table) {
        estimate += 3;
        for (const std::string& cell : row) estimate += cell.size() + 3;
    }
    json.reserve(estimate + estimate / 16);

    ScriptSafeStream stream(json);
    rapidjson::Writer<ScriptSafeStream> writer(stream);
    writer.StartArray();
    for (const ExportRow& row : table) {
        writer.StartArray();
        for (const std::string& cell : row) {
            writer.String(cell.data(), static_cast<rapidjson::SizeType>(cell.size()));
        }
        if (!row.links.empty()) {
            writer.StartArray();
            for (const ExportLink& link : row.links) {
                writer.StartArray();
                writer.String(link.path.data(), static_cast<rapidjson::SizeType>(link.path.size()));
                writer.String(link.name.data(), static_cast<rapidjson::SizeType>(link.name.size()));
                writer.String(link.image ? "image" : "file");
                writer.EndArray();
            }
            writer.EndArray();
        }
        writer.EndArray();
    }
    writer.EndArray();
    return json;
}
