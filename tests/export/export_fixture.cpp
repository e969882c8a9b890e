#include "export_fixture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

const char kPlainTemplate[] =
    "<html><head><title></title></head>\n<body><script>var data = [];</script></body></html>\n";

wxString Wx(const fs::path& path) { return wxString::FromUTF8(path.string()); }

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Message> MakeMessage(const char* date, std::uint64_t type, const char* text) {
    auto message = std::make_unique<Message>();
    message->date = wxString::FromUTF8(date);
    message->type = type;
    message->text = wxString::FromUTF8(text);
    return message;
}

std::unique_ptr<ExportJob> MakeJob(int kind, const RecordList& records, std::vector<int> selected,
                                   const wxString& folder, const wxString& template_path) {
    auto job = std::make_unique<ExportJob>();
    job->kind = kind;
    job->records = &records;
    job->selected = std::move(selected);
    job->folder = folder;
    job->template_path = template_path;
    return job;
}

Table TableOfPage(const std::string& page) {
    const std::string opening = "var data = ";
    const size_t start = page.find(opening);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no data in the page";
        return {};
    }
    // The array ends where the JSON value ends; the script goes on after it.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseStopWhenDoneFlag>(page.c_str() + start + opening.size());
    if (document.HasParseError() || !document.IsArray()) {
        ADD_FAILURE() << "the data does not parse: " << page.substr(start, 200);
        return {};
    }
    Table table;
    for (const auto& row : document.GetArray()) {
        table.emplace_back();
        for (const auto& cell : row.GetArray()) {
            // A row's links follow its cells as an array (PageLinks reads them).
            if (cell.IsString()) table.back().emplace_back(cell.GetString(), cell.GetStringLength());
        }
    }
    return table;
}

std::vector<std::vector<std::string>> PageLinks(const std::string& page) {
    const std::string opening = "var data = ";
    const size_t start = page.find(opening);
    std::vector<std::vector<std::string>> links;
    if (start == std::string::npos) return links;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseStopWhenDoneFlag>(page.c_str() + start + opening.size());
    if (document.HasParseError() || !document.IsArray()) return links;
    for (const auto& row : document.GetArray()) {
        links.emplace_back();
        for (const auto& cell : row.GetArray()) {
            if (!cell.IsArray()) continue;
            for (const auto& link : cell.GetArray()) {
                std::string joined;
                for (const auto& part : link.GetArray())
                    joined += (joined.empty() ? "" : "|") + std::string(part.GetString(), part.GetStringLength());
                links.back().push_back(joined);
            }
        }
    }
    return links;
}
