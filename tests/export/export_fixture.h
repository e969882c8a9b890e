// What the export tests share: small file helpers, record
// builders and the table read back from a written page.
#ifndef QUILLORY_TESTS_EXPORT_EXPORT_FIXTURE_H
#define QUILLORY_TESTS_EXPORT_EXPORT_FIXTURE_H

#include "../support/temp_dir.h"
#include "domain/domain_export.h"
#include "domain/kind_obj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A path as the export takes it.
wxString Wx(const fs::path& path);
void WriteText(const fs::path& path, const std::string& text);
std::string ReadText(const fs::path& path);
// Every file name in a folder, sorted.
std::vector<std::string> FileNames(const fs::path& folder);

// The smallest template with both markers.
extern const char kPlainTemplate[];

// Appends a new record of type R to the list and returns it for filling.
template <class R>
R& Add(RecordList& records) {
    records.push_back(std::make_unique<R>());
    return static_cast<R&>(*records.back());
}

std::unique_ptr<Message> MakeMessage(const char* date, std::uint64_t type, const char* text);

// A job as the page makes it, writing into `folder` with `template_path`.
std::unique_ptr<ExportJob> MakeJob(int kind, const RecordList& records, std::vector<int> selected,
                                   const wxString& folder, const wxString& template_path);

using Table = std::vector<std::vector<std::string>>;

// The data array of a page written from kPlainTemplate or the real template,
// parsed back as JSON; fails the test when it does not parse.
Table TableOfPage(const std::string& page);
// The links of each row of such a page, row 0 included, each written
// "path|name|image" or "path|name|file".
std::vector<std::vector<std::string>> PageLinks(const std::string& page);

#endif
