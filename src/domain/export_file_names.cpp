#include "domain/export_file_names.h"

#include "domain/output_file.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>

namespace {

bool IsUnsafeCharacter(wxUniChar c) {
    const auto code = c.GetValue();
    if (code < 0x20 || code == 0x7F) return true;
    if (c == '/' || c == '\\') return true;
    // Characters that FAT, exFAT and NTFS refuse in file names, or that
    // Windows reads as a drive: exports often go to such a disk, or are
    // copied there later, on every system.
    return c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
}

// Windows drops dots and blanks at the end of a name, so "photo." would be
// written as, or clash with, "photo"; they go, and a name that is nothing
// else keeps one "_".
wxString WithoutTrailingDotsAndBlanks(const wxString& name) {
    size_t end = name.length();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
    if (end == name.length()) return name;
    return end == 0 ? wxString("_") : name.Left(end);
}

// The key under which a name is claimed: its composed form (NFC), as "é"
// typed as one character or as "e" and a combining accent is one name to a
// person and to the file systems that normalise names, with letter case
// folded the same way in every locale.
std::string FoldedKey(const wxString& name) {
    const std::string utf8 = name.utf8_string();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return utf8;
    icu::UnicodeString key = nfc->normalize(icu::UnicodeString::fromUTF8(utf8), status);
    if (U_FAILURE(status)) return utf8;
    std::string folded;
    key.foldCase().toUTF8String(folded);
    return folded;
}

// Windows opens a device, not a file, for these names, whatever the
// extension ("NUL.m4a") and with blanks before it ("CON .txt").
bool IsReservedStem(wxString stem) {
    stem.Trim(true);
    stem.MakeUpper();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    if (stem.length() != 4 || !(stem.StartsWith("COM") || stem.StartsWith("LPT"))) return false;
    const wxUniChar last = stem[3];
    return (last >= '0' && last <= '9') || last == wxUniChar(0xB9) || last == wxUniChar(0xB2) ||
           last == wxUniChar(0xB3);
}

// "NUL.m4a" -> "NUL_.m4a": the exported file keeps its extension and can be
// copied to a Windows disk.
wxString WithoutReservedStem(const wxString& name) {
    const int dot = name.Find('.');
    const size_t stem_length = dot == wxNOT_FOUND ? name.length() : static_cast<size_t>(dot);
    if (!IsReservedStem(name.Left(stem_length))) return name;
    return name.Left(stem_length) + "_" + name.Mid(stem_length);
}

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
    safe = WithoutTrailingDotsAndBlanks(safe);
    // An output under the name of an unfinished one would be taken for debris.
    if (OutputFile::IsTemporaryName(safe.utf8_string())) safe[0] = '_';
    return WithoutReservedStem(safe);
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
