#include "window/base/face_file.h"

#include "tool/nk_tool.h"

#include <expat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

std::map<std::wstring, FaceRect> g_faceRects;

wxColour FaceRect::Colour() const {
    auto channel = [](std::int32_t value) {
        return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    return wxColour(channel(x), channel(y), channel(width));
}

namespace {

constexpr std::size_t kChunkSize = 1024;

// The paths of the open elements, innermost last.
struct FaceParse {
    std::vector<std::wstring> open_paths;
};

void SetField(FaceRect& rect, const char* name, int value) {
    if (std::strcmp(name, "x") == 0) {
        rect.x = value;
    } else if (std::strcmp(name, "y") == 0) {
        rect.y = value;
    } else if (std::strcmp(name, "width") == 0) {
        rect.width = value;
    } else {
        // Face files name it "height"; any other name lands here as well.
        rect.height = value;
    }
}

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* parse = static_cast<FaceParse*>(data);
    std::wstring path = parse->open_paths.empty() ? std::wstring() : parse->open_paths.back();
    path += L'/';
    path += wxString::FromUTF8(name).ToStdWstring();
    parse->open_paths.push_back(path);

    if (!attributes || !attributes[0]) return;  // no attributes, no entry
    FaceRect rect;
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
        SetField(rect, attributes[i], std::atoi(attributes[i + 1]));
    }
    g_faceRects[path] = rect;
}

void XMLCALL OnEndElement(void* data, const XML_Char*) {
    auto* parse = static_cast<FaceParse*>(data);
    if (!parse->open_paths.empty()) parse->open_paths.pop_back();
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using UniqueParser = std::unique_ptr<XML_ParserStruct, ParserFree>;

void ReportSyntaxError(XML_Parser parser, const wxString& path) {
    std::fprintf(stderr, "%s at line %lu ->%s\n", XML_ErrorString(XML_GetErrorCode(parser)),
                 static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                 path.utf8_str().data());
}

}  // namespace

int LoadFaceFile(const wxString& path) {
    UniqueFile file(NKfopen(path.utf8_str().data(), "r"));
    if (!file) return -1;

    UniqueParser parser(XML_ParserCreate(nullptr));
    if (!parser) return 0;
    FaceParse parse;
    XML_SetUserData(parser.get(), &parse);
    XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);

    std::array<char, kChunkSize> buffer;
    while (!std::feof(file.get())) {
        std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (count == 0 && std::ferror(file.get())) break;  // unreadable: keep what was read
        if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(count), XML_FALSE) ==
            XML_STATUS_ERROR) {
            ReportSyntaxError(parser.get(), path);
            XML_Parse(parser.get(), nullptr, 0, XML_TRUE);
            return 0;
        }
    }
    // The final call also finds a document that simply stops (an element left
    // open, nothing at all): that is reported like any other syntax error.
    if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) == XML_STATUS_ERROR) {
        ReportSyntaxError(parser.get(), path);
    }
    return 0;
}

const FaceRect* GetFaceRect(const wxString& path) {
    auto found = g_faceRects.find(path.ToStdWstring());
    return found == g_faceRects.end() ? nullptr : &found->second;
}
