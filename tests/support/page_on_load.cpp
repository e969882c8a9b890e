#include "page_on_load.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

fs::path CopyRunningOnLoad(const fs::path& page, const std::string& prefix, const std::string& script) {
    std::ifstream in(page, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string html = read.str();
    const size_t body_end = html.rfind("</body>");
    if (!in || body_end == std::string::npos) return {};
    html.insert(body_end, "<script>addEventListener(\"load\", function () { " + script + " });</script>\n");
    const fs::path copy = page.parent_path() / (prefix + page.filename().string());
    std::ofstream out(copy, std::ios::binary);
    out << html;
    return out.good() ? copy : fs::path();
}

fs::path CopyTypingInTheFilterBox(const fs::path& page, const std::string& encoded_words) {
    // Encoded, the words hold nothing that would end the script's string.
    return CopyRunningOnLoad(page, "typed ",
                             "var box = document.getElementById(\"filter\");"
                             " box.dispatchEvent(new Event(\"focus\"));"
                             " box.value = decodeURIComponent(\"" + encoded_words + "\");"
                             " box.dispatchEvent(new Event(\"input\"));");
}
