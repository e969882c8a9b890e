#include "carve_command.h"

#include "service/record_carver.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>

namespace {

using service::sqlite::CarvedRecord;
using service::sqlite::Value;

// The records go to standard output as they are written, not gathered first:
// a large database's deleted rows make tens of megabytes of JSON.
using JsonWriter = rapidjson::Writer<rapidjson::FileWriteStream>;

constexpr char kHex[] = "0123456789abcdef";

void WriteValue(const Value& value, JsonWriter* writer) {
    switch (value.kind) {
        case Value::Kind::kNull: writer->Null(); break;
        case Value::Kind::kInteger: writer->Int64(value.integer); break;
        case Value::Kind::kReal:
            // JSON has no infinity; such a value is written as null.
            if (std::isfinite(value.real)) writer->Double(value.real);
            else writer->Null();
            break;
        case Value::Kind::kText:
            writer->String(value.bytes.data(), static_cast<rapidjson::SizeType>(value.bytes.size()));
            break;
        case Value::Kind::kBlob: {
            std::string hex;
            hex.reserve(value.bytes.size() * 2);
            for (unsigned char byte : value.bytes) {
                hex += kHex[byte >> 4];
                hex += kHex[byte & 15];
            }
            writer->StartObject();
            writer->Key("blob");
            writer->String(hex.data(), static_cast<rapidjson::SizeType>(hex.size()));
            writer->EndObject();
            break;
        }
    }
}

void WriteRecord(const std::string& table, const CarvedRecord& record, JsonWriter* writer) {
    writer->StartObject();
    writer->Key("table");
    writer->String(table.data(), static_cast<rapidjson::SizeType>(table.size()));
    writer->Key("rowid");
    if (record.rowid) writer->Int64(*record.rowid);
    else writer->Null();
    writer->Key("values");
    writer->StartArray();
    for (const Value& value : record.values) WriteValue(value, writer);
    writer->EndArray();
    writer->Key("source");
    writer->String(service::sqlite::CarveSourceName(record.source));
    writer->EndObject();
}

int CarveUsage() {
    std::fprintf(stderr, "usage: quillory-cli carve FILE [--table NAME]\n");
    return 2;
}

}  // namespace

int CarveCommand(const std::vector<std::string>& words) {
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "--table")) return CarveUsage();
    const bool one_table = words.size() == 4;
    service::sqlite::CarveReport report;
    std::string error;
    if (!service::sqlite::CarveDatabaseFile(words[1], &report, &error)) {
        std::fprintf(stderr, "quillory-cli: %s\n", error.c_str());
        return 1;
    }
    char chunk[1 << 16];
    rapidjson::FileWriteStream out(stdout, chunk, sizeof chunk);
    JsonWriter writer(out);
    writer.StartArray();
    for (const CarvedRecord& record : report.records) {
        const std::string table = record.table >= 0 ? report.tables[record.table].name : std::string();
        if (one_table && table != words[3]) continue;
        WriteRecord(table, record, &writer);
    }
    writer.EndArray();
    out.Flush();
    std::fputc('\n', stdout);
    return 0;
}
