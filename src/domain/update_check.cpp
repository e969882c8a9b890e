#include "domain/update_check.h"

#include "app/product_info.h"

#include <wx/log.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <cstring>

wxString UpdateCheck::ReadLatestVersion(wxInputStream& stream) {
    if (!stream.IsOk()) return wxString();
    wxXmlDocument document;
    wxLogNull quiet;
    if (!document.Load(stream, "UTF-8")) return wxString();
    const wxString version = FindVersionFor(document, ProductInfo::GetProductTitle());
    // The text is shown to the user as it is: only a plain version may be.
    return IsVersionText(version) ? version : wxString();
}

bool UpdateCheck::IsVersionText(const wxString& text) {
    // One to three numbers of one to three ASCII digits, joined by dots.
    int parts = 1;
    int digits = 0;
    for (wxUniChar c : text) {
        if (c == '.') {
            if (digits == 0 || ++parts > 3) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 3) return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

wxString UpdateCheck::FindVersionFor(const wxXmlDocument& document, const wxString& key) {
    wxString version;
    const wxXmlNode* root = document.GetRoot();
    if (!root) return version;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        for (const wxXmlAttribute* attribute = child->GetAttributes(); attribute;
             attribute = attribute->GetNext()) {
            if (attribute->GetValue() == key && attribute->GetNext()) {
                version = attribute->GetNext()->GetValue();
                break;
            }
        }
    }
    return version;
}

std::string UpdateCheck::MakeVersionKey(const wxString& version) {
    char key[10] = {};
    unsigned parts[3] = {0, 0, 0};
    wxStringTokenizer tokens(version.Strip(wxString::both), ".");
    for (unsigned& part : parts) {
        if (!tokens.HasMoreTokens()) break;
        const wxString token = tokens.GetNextToken();
        unsigned long value = 0;
        for (wxUniChar c : token) {
            if (c < '0' || c > '9') break;
            value = value * 10 + static_cast<unsigned long>(c.GetValue() - '0');
            if (value > 999) value = 999;  // three digits per part
        }
        part = static_cast<unsigned>(value);
    }
    std::snprintf(key, sizeof key, "%03u%03u%03u", parts[0], parts[1], parts[2]);
    return key;
}

int UpdateCheck::CompareVersions(const wxString& current, const wxString& latest) {
    return std::strncmp(MakeVersionKey(current).c_str(), MakeVersionKey(latest).c_str(), 9);
}
