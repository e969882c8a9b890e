// The installed options (web addresses, read once from option.cfg) and the
// user's interface language (language.txt in the per-user data folder).
#ifndef QUILLORY_DOMAIN_DOMAIN_OPTION_H
#define QUILLORY_DOMAIN_DOMAIN_OPTION_H

#include <wx/event.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <optional>

class DomainOption {
public:
    explicit DomainOption(const wxString& path) : path_(path) {}
    virtual ~DomainOption() = default;

    // Reads the seven entries by position; true only when all seven were
    // there. Entries read before a missing one keep their values.
    bool Load();

    wxString GetHelpUrl() const { return help_url_; }
    wxString GetSupportUrl() const { return support_url_; }
    wxString GetHomeUrl() const { return home_url_; }
    wxString GetUpdateUrl() const { return update_url_; }

    // Downloads the update information and queues EVT_UPDATE_RESULT to
    // `target`. Blocks for at most the protocol's timeout, so the window runs
    // it on an UpdateCheckTask; a malformed or empty address queues nothing.
    void CheckForUpdate(wxEvtHandler* target) const;

    // The latest version named at `update_url` (empty when the check failed),
    // or nullopt for a malformed or empty address, which is never fetched.
    static std::optional<wxString> FetchLatestVersion(const wxString& update_url);
    // Queues EVT_UPDATE_RESULT carrying `latest` to the target, if any.
    static void QueueUpdateResult(wxEvtHandler* target, const wxString& latest);

    // The stored language code; creates the file with English when missing.
    static int ReadLanguage();
    static void WriteLanguage(int code);
    static int ReadLanguageFrom(const wxString& path);
    static void WriteLanguageTo(const wxString& path, int code);

private:
    wxString path_;
    wxXmlDocument document_;
    wxString help_url_;
    wxString entry2_;  // read and kept; nothing uses it
    wxString support_url_;
    wxString entry4_;  // read and kept; nothing uses it
    wxString update_url_;
    wxString home_url_;  // also the download page and the about box's link
    wxString entry7_;  // read and kept; nothing uses it
};

// The one options object of the process, created and loaded at start-up.
extern DomainOption* g_options;

#endif
