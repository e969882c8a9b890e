/*
 * Carves one SQLite file and prints its deleted records as a JSON array. CarveDatabaseFile fills a
 * report of tables and records, which can be narrowed to one table by name. The records then go to
 * standard output in batches of up to 16384. RunParts fills each batch in separate buffers, which
 * are written in part order so the report's order is kept.
 */
#include "carve_command.h"

#include "service/parallel_parts.h"
#include "service/record_carver.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using service::sqlite::CarvedRecord;
using service::sqlite::Value;

// The records go to standard output a batch at a time, not gathered first:
// a large database's deleted rows make tens of megabytes of JSON. A batch
// is written in parts side by side, joined in order.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;
constexpr std::size_t kRecordsPerPart = 4096;
constexpr std::size_t kPartsPerBatch = 4;

constexpr char kHex[] = "0123456789abcdef";

// A blob becomes {"blob": hex} so it cannot be mistaken for text; the byte 0xa5 gives "a5".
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
            // Passing the byte length keeps the text as stored, even past a zero byte.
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
    // Only "carve FILE" and "carve FILE --table NAME" are accepted. Any other shape gets the usage
    // text and status 2.
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "--table")) return CarveUsage();
    const bool one_table = words.size() == 4;
    service::sqlite::CarveReport report;
    std::string error;
    if (!service::sqlite::CarveDatabaseFile(words[1], &report, &error)) {
        std::fprintf(stderr, "quillory-cli: %s\n", error.c_str());
        return 1;
    }
    // A negative table index means the record has no table, and it maps to an empty name. The
    // static gives the returned reference something to refer to.
    const auto table_of = [&](const CarvedRecord& record) -> const std::string& {
        static const std::string kNone;
        return record.table >= 0 ? report.tables[record.table].name : kNone;
    };
    std::vector<const CarvedRecord*> shown;
    shown.reserve(report.records.size());
    for (const CarvedRecord& record : report.records) {
        if (!one_table || table_of(record) == words[3]) shown.push_back(&record);
    }
    std::vector<rapidjson::StringBuffer> parts(kPartsPerBatch);
    std::fputc('[', stdout);
    // Batches hold up to 4 × 4096 records: with 20000 shown, the first takes 16384 and the second
    // the remaining 3616.
    for (std::size_t batch = 0; batch < shown.size(); batch += kPartsPerBatch * kRecordsPerPart) {
        const std::size_t in_batch = std::min(shown.size() - batch, kPartsPerBatch * kRecordsPerPart);
        const std::size_t part_count = service::PartCount(in_batch, kRecordsPerPart);
        service::RunParts(part_count, [&](std::size_t part) {
            const service::PartRange range = service::PartOf(in_batch, kRecordsPerPart, part);
            rapidjson::StringBuffer& text = parts[part];
            // The buffers are reused from batch to batch, so each part clears its own first.
            text.Clear();
            JsonWriter writer(text);
            for (std::size_t i = batch + range.first; i < batch + range.end; ++i) {
                // `i` counts across the whole output, so every record but the very first gets a
                // leading comma, including the first record of each part. That lets the parts join
                // without seams.
                if (i != 0) text.Put(',');
                // A rapidjson writer takes a single root value, and Reset lets it start the next
                // record on the same buffer.
                writer.Reset(text);
                WriteRecord(table_of(*shown[i]), *shown[i], &writer);
            }
        });
        for (std::size_t part = 0; part < part_count; ++part) {
            std::fwrite(parts[part].GetString(), 1, parts[part].GetSize(), stdout);
        }
    }
    std::fputs("]\n", stdout);
    return 0;
}
