#include "domain/export_file_names.h"

#include "domain/output_file.h"

namespace {

bool IsUnsafeCharacter(wxUniChar c) {
    const auto code = c.GetValue();
    if (code < 0x20 || code == 0x7F) return true;
    if (c == '/' || c == '\\') return true;
#ifdef _WIN32
    // Characters that Windows refuses in file names, or reads as a drive.
    if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
        return true;
    }
#endif
    return false;
}

std::wstring FoldedKey(const wxString& name) { return name.Lower().ToStdWstring(); }

}  // namespace

wxString ExportFileNames::MakeSafe(const wxString& name) {
    wxString safe;
    safe.reserve(name.length());
    bool only_dots = true;
    for (wxUniChar c : name) {
        if (c != '.') only_dots = false;
        safe += IsUnsafeCharacter(c) ? wxUniChar('_') : c;
    }
    // "", "." and ".." name the folder itself or its parent.
    if (only_dots) safe = wxString('_', name.length() > 0 ? name.length() : 1);
    // An output under the name of an unfinished one would be taken for debris.
    if (OutputFile::IsTemporaryName(safe.utf8_string())) safe[0] = '_';
    return safe;
}

wxString ExportFileNames::WithNumber(const wxString& name, int number) {
    const wxString suffix = wxString::Format(" (%d)", number);
    const int dot = name.Find('.', true);
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == wxNOT_FOUND || dot == 0) return name + suffix;
    const auto split = static_cast<size_t>(dot);
    return name.Left(split) + suffix + name.Mid(split);
}

wxString ExportFileNames::Unclaimed(const wxString& name) const {
    const wxString safe = MakeSafe(name);
    wxString candidate = safe;
    for (int number = 2; IsClaimed(candidate); ++number) candidate = WithNumber(safe, number);
    return candidate;
}

void ExportFileNames::Claim(const wxString& name) { claimed_.insert(FoldedKey(name)); }

bool ExportFileNames::IsClaimed(const wxString& name) const {
    return claimed_.count(FoldedKey(name)) != 0;
}
