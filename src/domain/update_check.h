// Reading the update information and comparing versions.
#ifndef QUILLORY_DOMAIN_UPDATE_CHECK_H
#define QUILLORY_DOMAIN_UPDATE_CHECK_H

#include <wx/stream.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <string>

class UpdateCheck {
public:
    virtual ~UpdateCheck() = default;

    // The latest version of this product named in the reply, or empty
    // (also when the text found is not a plain version).
    static wxString ReadLatestVersion(wxInputStream& stream);
    // "1", "2.10" or "2.10.0": up to three numbers of up to three digits.
    static bool IsVersionText(const wxString& text);
    // For each child of the root in order: the value of the attribute that
    // follows an attribute whose value is `key`. The last match wins.
    static wxString FindVersionFor(const wxXmlDocument& document, const wxString& key);

    // Negative when `current` is older than `latest`.
    static int CompareVersions(const wxString& current, const wxString& latest);
    // Nine characters whose byte order follows the release order: three
    // numeric parts, each as three digits ("2.10.0" -> "002010000").
    static std::string MakeVersionKey(const wxString& version);
};

#endif
