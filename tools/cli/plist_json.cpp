/*
 * Walks a libplist tree depth-first and feeds each node to a rapidjson PrettyWriter that buffers
 * into a FILE. WritePlistAsJson writes one tree through a stack buffer. JsonArrayWriter keeps the
 * same stream and writer on the heap so that items can follow one another inside a single array,
 * which the first Add or Finish opens. Both end with a newline and a Flush, which moves the
 * buffered text into the FILE.
 */
#include "plist_json.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::FileWriteStream>;

// A null key is written as "" so the writer never gets a null pointer.
void WriteString(JsonWriter& writer, const char* text) {
    writer.String(text ? text : "", static_cast<rapidjson::SizeType>(text ? std::strlen(text) : 0));
}

void WriteNode(JsonWriter& writer, plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            writer.StartObject();
            // Each step hands back a key that the caller frees; a null value marks the end, and
            // the key of that last step is freed too.
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    std::free(key);
                    break;
                }
                WriteString(writer, key);
                std::free(key);
                WriteNode(writer, value);
            }
            std::free(it);
            writer.EndObject();
            break;
        }
        case PLIST_ARRAY: {
            writer.StartArray();
            const uint32_t size = plist_array_get_size(node);
            for (uint32_t i = 0; i < size; ++i) WriteNode(writer, plist_array_get_item(node, i));
            writer.EndArray();
            break;
        }
        case PLIST_STRING: {
            // Without the copy of plist_get_string_val, which asserts on a NUL.
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The node's own length is passed on, so a string with an inner NUL keeps every byte
            // instead of ending there.
            writer.String(text ? text : "", static_cast<rapidjson::SizeType>(text ? length : 0));
            break;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            writer.Uint64(value);
            break;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            writer.Double(value);
            break;
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            writer.Bool(value != 0);
            break;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // Adds a fixed offset to the plist's seconds, plus the microseconds as a fraction, to
            // give the Unix seconds the header promises; 500000 microseconds add 0.5.
            writer.Double(978307200.0 + seconds + microseconds / 1e6);
            break;
        }
        case PLIST_DATA: {
            char* data = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &data, &length);
            // Only the length goes out, so the copied bytes are freed at once.
            std::free(data);
            writer.Uint64(length);
            break;
        }
        default:
            writer.Null();
            break;
    }
}

}  // namespace

// Kept behind a pointer so the 64 KiB buffer stays off the stack; stream is declared before
// writer, so it exists when writer is built on it.
struct JsonArrayWriter::Output {
    explicit Output(std::FILE* out) : stream(out, buffer, sizeof buffer), writer(stream) {}
    char buffer[65536];
    rapidjson::FileWriteStream stream;
    JsonWriter writer;
};

JsonArrayWriter::JsonArrayWriter(std::FILE* out) : out_(out) {}

// Defaulted here, where Output is complete, so the unique_ptr can delete it.
JsonArrayWriter::~JsonArrayWriter() = default;

void JsonArrayWriter::Add(plist_t node) {
    Start();
    WriteNode(output_->writer, node);
}

// Start comes first so that a writer with no items still writes [].
void JsonArrayWriter::Finish() {
    Start();
    output_->writer.EndArray();
    output_->stream.Put('\n');
    output_->stream.Flush();
}

void JsonArrayWriter::Start() {
    if (output_) return;
    output_ = std::make_unique<Output>(out_);
    output_->writer.StartArray();
}

void WritePlistAsJson(plist_t node, std::FILE* out) {
    char buffer[65536];
    rapidjson::FileWriteStream stream(out, buffer, sizeof buffer);
    JsonWriter writer(stream);
    if (node) {
        WriteNode(writer, node);
    } else {
        writer.Null();
    }
    stream.Put('\n');
    stream.Flush();
}
